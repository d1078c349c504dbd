/*
 * Implements the longer colour and quaternion operations. Rotations are built from an axis and
 * half an angle, combined by quaternion product, and converted back to Euler angles through
 * rotation matrix elements. The formulas assume unit quaternions, so interpolation and
 * FromToRotation normalise their results, and near-degenerate cases are branched off before they
 * can divide by almost zero.
 */
#include "engine/core/Math.h"

#include <array>

namespace engine {

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}
}  // namespace

std::optional<Color> Color::FromHtml(std::string_view text) {
    if (text.empty() || text[0] != '#') return std::nullopt;
    const std::string_view hex = text.substr(1);
    // Short forms have one digit per channel, doubled: "#F80" is "#FF8800".
    const bool shortForm = hex.size() == 3 || hex.size() == 4;
    if (!shortForm && hex.size() != 6 && hex.size() != 8) return std::nullopt;
    const size_t width = shortForm ? 1 : 2;
    // Alpha starts at 255, so forms with three channels come out opaque.
    std::array<uint8_t, 4> bytes{0, 0, 0, 255};
    for (size_t i = 0; i < hex.size() / width; ++i) {
        int value = 0;
        for (size_t j = 0; j < width; ++j) {
            const int d = HexDigit(hex[i * width + j]);
            if (d < 0) return std::nullopt;
            value = value * 16 + d;
        }
        // Multiplying by 17 doubles a hex digit: 8 becomes 136 (0x88) and F becomes 255 (0xFF).
        bytes[i] = static_cast<uint8_t>(shortForm ? value * 17 : value);
    }
    return FromBytes(bytes[0], bytes[1], bytes[2], bytes[3]);
}

// Uses half the angle: 90 degrees about Z gives (0, 0, 0.7071, 0.7071). The axis may have any
// length that normalized() does not treat as zero.
Quaternion Quaternion::AngleAxis(float degrees, Vector3 axis) {
    Vector3 n = axis.normalized();
    float h = degrees * Mathf::Deg2Rad * 0.5f;
    float s = std::sin(h);
    return {n.x * s, n.y * s, n.z * s, std::cos(h)};
}

Quaternion Quaternion::Euler(float xDeg, float yDeg, float zDeg) {
    // Z first, then X, then Y: q = qy * qx * qz.
    return AngleAxis(yDeg, Vector3::up()) * AngleAxis(xDeg, Vector3::right()) *
           AngleAxis(zDeg, Vector3::forward());
}

Quaternion Quaternion::normalized() const {
    float m = std::sqrt(x * x + y * y + z * z + w * w);
    // A quaternion this short has no usable direction, so it becomes the identity instead of being
    // divided by almost zero.
    if (m < 1e-12f) return identity();
    return {x / m, y / m, z / m, w / m};
}

Vector3 Quaternion::operator*(Vector3 v) const {
    // v' = v + 2w(q x v) + 2 q x (q x v)
    Vector3 q{x, y, z};
    Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
}

float Quaternion::Angle(Quaternion a, Quaternion b) {
    // q and -q are the same rotation, hence the absolute value. The cap keeps rounding from
    // pushing acos outside its domain.
    float d = std::min(std::fabs(Dot(a, b)), 1.0f);
    // acos magnifies rounding near 1, so angles below about 0.16 degrees read as 0.
    return d > 1.0f - 1e-6f ? 0.0f : std::acos(d) * 2.0f * Mathf::Rad2Deg;
}

Quaternion Quaternion::Slerp(Quaternion a, Quaternion b, float t) {
    return SlerpUnclamped(a, b, Mathf::Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(Quaternion a, Quaternion b, float t) {
    float cosom = Dot(a, b);
    // Negating one end leaves its rotation unchanged but makes the blend take the shorter way
    // round.
    if (cosom < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosom = -cosom;
    }
    float k0, k1;
    // For nearly equal rotations sin(omega) approaches 0, so plain linear weights replace the
    // division; the final normalisation restores unit length.
    if (cosom > 0.9995f) {
        k0 = 1.0f - t;
        k1 = t;
    } else {
        float omega = std::acos(cosom);
        float sinom = std::sin(omega);
        k0 = std::sin((1.0f - t) * omega) / sinom;
        k1 = std::sin(t * omega) / sinom;
    }
    return Quaternion{a.x * k0 + b.x * k1, a.y * k0 + b.y * k1, a.z * k0 + b.z * k1,
                      a.w * k0 + b.w * k1}
        .normalized();
}

Quaternion Quaternion::FromToRotation(Vector3 from, Vector3 to) {
    Vector3 f = from.normalized(), t = to.normalized();
    float d = Vector3::Dot(f, t);
    if (d >= 1.0f - 1e-6f) return identity();
    // Opposite directions have a zero cross product, so any perpendicular axis serves for the half
    // turn. Crossing with right fails when f lies along it, and up is used then.
    if (d <= -1.0f + 1e-6f) {
        Vector3 axis = Vector3::Cross(Vector3::right(), f);
        if (axis.sqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::up(), f);
        return AngleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::Cross(f, t);
    // The cross product has length sin(angle) and w is 1 + cos(angle); normalising yields the
    // half-angle form without trigonometry. At 90 degrees, length 1 and w = 1 both become 0.7071.
    // A zero input vector gives the identity.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

namespace {
// fmod keeps the sign of its input, so -30 stays -30 and becomes 330 here. A tiny negative plus
// 360 can round to exactly 360, which the second test brings back to 0.
float Wrap360(float deg) {
    float r = std::fmod(deg, 360.0f);
    if (r < 0.0f) r += 360.0f;
    if (r >= 360.0f) r -= 360.0f;
    // Values a hair under 360 from rounding read as 0.
    if (360.0f - r < 1e-4f) r = 0.0f;
    return r;
}
}  // namespace

Vector3 Quaternion::eulerAngles() const {
    Quaternion q = normalized();
    // Rotation matrix elements for q = qy * qx * qz.
    float sinX = 2.0f * (q.w * q.x - q.y * q.z);
    float ex, ey, ez;
    // Within about 0.26 degrees of straight up or down, Y and Z turn about the same axis and
    // cannot be told apart, so Z is reported as 0 and Y carries the whole turn.
    if (std::fabs(sinX) >= 0.99999f) {
        // Gimbal lock: fold Z into Y.
        ex = std::copysign(90.0f, sinX);
        ey = std::atan2(2.0f * (q.x * q.z - q.w * q.y) * -1.0f,
                        1.0f - 2.0f * (q.y * q.y + q.z * q.z)) *
             Mathf::Rad2Deg;
        ez = 0.0f;
    } else {
        ex = std::asin(sinX) * Mathf::Rad2Deg;
        ey = std::atan2(2.0f * (q.w * q.y + q.x * q.z), 1.0f - 2.0f * (q.x * q.x + q.y * q.y)) *
             Mathf::Rad2Deg;
        ez = std::atan2(2.0f * (q.w * q.z + q.x * q.y), 1.0f - 2.0f * (q.x * q.x + q.z * q.z)) *
             Mathf::Rad2Deg;
    }
    return {Wrap360(ex), Wrap360(ey), Wrap360(ez)};
}

}  // namespace engine
