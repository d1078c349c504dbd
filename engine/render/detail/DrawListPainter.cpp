/*
 * Walks a UI draw list in order and turns its commands into filled paths, textured quads or clip
 * changes. A shape is outlined from its rect, trimmed by its fill amount and rotated last, because
 * the trim and the texture coordinates are worked out against the upright rect. Clips form a stack
 * in which an entry is already intersected with those below it, so the top one alone describes
 * what is visible. A clip left open by the list is dropped at the end and does not reach whatever
 * is drawn next.
 */
#include "engine/render/detail/DrawListPainter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/detail/TextWrap.h"

namespace engine::render_detail {

namespace {

using ui::DrawCommand;
using ui::FillMethod;

void ShapeLoop(const Rect& r, float radius, Loop& out) {
    Vector2 c = r.center();
    Vector2 size{std::fabs(r.width), std::fabs(r.height)};
    // Half the shorter side is the largest radius that fits: a 100 by 20 rect asking for 50 gets
    // 10.
    radius = std::clamp(radius, 0.0f, 0.5f * std::min(size.x, size.y));
    // Below a quarter pixel a plain rectangle is used; PaintSprite recognises it by its four
    // points.
    if (radius > 0.25f) {
        AppendRoundedRect(out, c, size, radius, std::clamp(CircleSegments(radius) / 4, 2, 24));
    } else {
        AppendRect(out, c, size);
    }
}

void Rotate(Loop& pts, const DrawCommand& cmd) {
    if (cmd.rotationDeg == 0.0f) return;
    float a = cmd.rotationDeg * Mathf::Deg2Rad, c = std::cos(a), s = std::sin(a);
    for (Vector2& p : pts) {
        Vector2 d = p - cmd.pivot;
        // Screen y grows downwards, so positive angles turn clockwise: at 90 degrees an offset of
        // (1, 0) becomes (0, 1), below the pivot.
        p = {cmd.pivot.x + d.x * c - d.y * s, cmd.pivot.y + d.x * s + d.y * c};
    }
}

// Where the ray from `c` at `angleDeg` leaves the convex loop.
Vector2 RayExit(Vector2 c, float angleDeg, const Loop& loop) {
    Vector2 d{std::cos(angleDeg * Mathf::Deg2Rad), std::sin(angleDeg * Mathf::Deg2Rad)};
    float best = 0;
    for (size_t i = 0, n = loop.size(); i < n; ++i) {
        Vector2 a = loop[i], b = loop[(i + 1) % n];
        Vector2 e = b - a;
        float den = d.x * e.y - d.y * e.x;
        // The ray runs parallel to this edge, and the division below would blow up.
        if (std::fabs(den) < 1e-9f) continue;
        Vector2 ac = a - c;
        float t = (ac.x * e.y - ac.y * e.x) / den;
        float u = (ac.x * d.y - ac.y * d.x) / den;
        // u is the position along the edge. The slack at both ends keeps a ray through a corner
        // from slipping between two edges. With no hit best stays 0 and the result is `c` itself.
        if (t > best && u >= -1e-4f && u <= 1.0001f) best = t;
    }
    return c + d * best;
}

}  // namespace

Loop CutByFill(const DrawCommand& cmd, const Loop& shape, bool& isFan) {
    isFan = false;
    const float amount = Mathf::Clamp01(cmd.fillAmount);
    // A full radial fill also leaves here, as an ordinary loop with isFan false.
    if (cmd.fillMethod == FillMethod::None || amount >= 1.0f) return shape;
    if (amount <= 0.0f) return {};
    const Rect& r = cmd.rect;
    Loop out;
    switch (cmd.fillMethod) {
        case FillMethod::Horizontal:
            // With x = 10, width 100 and amount 0.25, origin 1 keeps x from 85 up and the other
            // origin keeps x up to 35.
            if (cmd.fillOrigin == 1) {
                ClipHalfPlane(shape, {-1, 0}, -(r.x + r.width * (1 - amount)), out);
            } else {
                ClipHalfPlane(shape, {1, 0}, r.x + r.width * amount, out);
            }
            return out;
        case FillMethod::Vertical:
            // Origin 0 is the bottom edge (screen y grows downwards), 1 the top.
            if (cmd.fillOrigin == 1) {
                ClipHalfPlane(shape, {0, 1}, r.y + r.height * amount, out);
            } else {
                ClipHalfPlane(shape, {0, -1}, -(r.y + r.height * (1 - amount)), out);
            }
            return out;
        case FillMethod::Radial360: {
            static const float kStart[4] = {-90, 0, 90, 180};  // top, right, bottom, left
            const float start = kStart[std::clamp(cmd.fillOrigin, 0, 3)];
            const float dir = cmd.fillClockwise ? 1.0f : -1.0f;
            const float sweep = 360.0f * amount;
            const Vector2 c = r.center();
            std::vector<std::pair<float, Vector2>> inside;
            for (const Vector2& p : shape) {
                float ang = std::atan2(p.y - c.y, p.x - c.x) * Mathf::Rad2Deg;
                // The corner's angle from the start, measured in the fill direction, so one test
                // serves both directions. Corners at either end of the sweep are left out because
                // RayExit supplies those points. For a square filled to 0.25 clockwise from the
                // top, sweep is 90 and only the top right corner (rel 45) is inside, giving
                // centre, top middle, top right, right middle.
                float rel = Mathf::Repeat((ang - start) * dir, 360.0f);
                if (rel > 1e-3f && rel < sweep - 1e-3f) inside.emplace_back(rel, p);
            }
            // The shape may begin at another corner or run against the fill, while the rim has to
            // go from start to end of the sweep.
            std::sort(inside.begin(), inside.end(),
                      [](auto& a, auto& b) { return a.first < b.first; });
            out.push_back(c);
            out.push_back(RayExit(c, start, shape));
            for (auto& [rel, p] : inside) out.push_back(p);
            out.push_back(RayExit(c, start + dir * sweep, shape));
            isFan = true;
            return out;
        }
        case FillMethod::None:
            break;
    }
    return shape;
}

void DrawListPainter::Paint(const ui::DrawList& list) {
    m_clips.clear();
    m_warnedPop = false;
    for (const DrawCommand& cmd : list.commands()) {
        switch (cmd.kind) {
            case DrawCommand::Kind::Rect:
                PaintRect(cmd);
                break;
            case DrawCommand::Kind::Sprite:
                PaintSprite(cmd);
                break;
            case DrawCommand::Kind::Text:
                PaintText(cmd);
                break;
            case DrawCommand::Kind::PushClip:
                PushClip(cmd.rect);
                break;
            case DrawCommand::Kind::PopClip:
                PopClip();
                break;
        }
    }
    if (!m_clips.empty()) {
        m_clips.clear();
        m_paths.backend().SetClip(nullptr);
    }
}

void DrawListPainter::PushClip(const Rect& r) {
    // Rounds outwards so that partly covered pixels stay inside: 10.4 to 20.2 becomes 10 to 21.
    IntRect clip{static_cast<int>(std::floor(r.x)), static_cast<int>(std::floor(r.y)),
                 static_cast<int>(std::ceil(r.x + r.width)),
                 static_cast<int>(std::ceil(r.y + r.height))};
    if (!m_clips.empty()) clip = m_clips.back().Intersect(clip);
    m_clips.push_back(clip);
    // The pointer leads into a vector whose next push may move its elements, so it must not be
    // kept beyond the call; DrawRecorder::SetClip copies the rectangle.
    m_paths.backend().SetClip(&m_clips.back());
}

void DrawListPainter::PopClip() {
    if (m_clips.empty()) {
        if (!m_warnedPop) Log::Warning("UI draw list pops a clip it never pushed");
        m_warnedPop = true;
        return;
    }
    m_clips.pop_back();
    m_paths.backend().SetClip(m_clips.empty() ? nullptr : &m_clips.back());
}

void DrawListPainter::PaintRect(const DrawCommand& cmd) {
    // Written as a negated comparison so that a NaN size is turned away too.
    if (!(cmd.rect.width > 0) || !(cmd.rect.height > 0)) return;
    Loop shape;
    ShapeLoop(cmd.rect, cmd.cornerRadius, shape);
    bool fan = false;
    Loop cut = CutByFill(cmd, shape, fan);
    const Rgba8 color = ToRgba8(cmd.color);
    if (cut.size() >= 3 && color.a > 0) {
        Rotate(cut, cmd);
        if (fan) {
            Vector2 centre = cut.front();
            Loop rim(cut.begin() + 1, cut.end());
            m_paths.FillFan(centre, rim, color);
        } else {
            m_paths.Fill(cut, nullptr, color);
        }
    }
    // The outline follows the uncut shape, so a bar filled to 30% keeps its whole frame. The cap
    // at half the shorter side stops the inner edge from passing the middle.
    const float w = std::min(cmd.outlineWidth, 0.5f * std::min(cmd.rect.width, cmd.rect.height));
    if (w > 0 && cmd.outlineColor.a > 0) {
        // The inner edge is the outline moved inwards, so the band pairs up point for point.
        Loop outer = shape, inner;
        // The winding has to be settled before the offset, since it decides which side a negative
        // distance moves the edge to.
        MakeCounterClockwise(outer);
        OffsetLoop(outer, -w, inner);
        Rotate(outer, cmd);
        Rotate(inner, cmd);
        m_paths.FillBand(outer, inner, nullptr, nullptr, ToRgba8(cmd.outlineColor), true);
    }
}

void DrawListPainter::PaintSprite(const DrawCommand& cmd) {
    Rect r = cmd.rect;
    if (!(r.width > 0) || !(r.height > 0) || cmd.color.a <= 0) return;
    if (cmd.preserveAspect) {
        float aspect = m_sprites.NaturalAspect(cmd.sprite);
        float w = r.width, h = r.height;
        // The box is wider than the picture, so height decides: a 200 by 100 box with aspect 1
        // gives a 100 by 100 picture, moved right by 50.
        if (w / h > aspect) {
            w = h * aspect;
        } else {
            h = w / aspect;
        }
        r = {r.x + (r.width - w) * 0.5f, r.y + (r.height - h) * 0.5f, w, h};
    }
    ImagePtr img = m_sprites.Get(cmd.sprite, static_cast<int>(std::ceil(r.width)),
                                 static_cast<int>(std::ceil(r.height)));
    if (!img) return;
    Loop shape;
    ShapeLoop(r, cmd.cornerRadius, shape);
    // The fill amount is measured on the fitted picture rather than on the command's box.
    DrawCommand sized = cmd;
    sized.rect = r;
    bool fan = false;
    Loop cut = CutByFill(sized, shape, fan);
    if (cut.size() < 3) return;
    // Coordinates come from the cut points before they are rotated or snapped, so a partial fill
    // uncovers part of the picture instead of squeezing all of it.
    std::vector<Vector2> uvs(cut.size());
    for (size_t i = 0; i < cut.size(); ++i)
        uvs[i] = {(cut[i].x - r.x) / r.width, (cut[i].y - r.y) / r.height};
    Rotate(cut, cmd);
    if (!fan && cmd.rotationDeg == 0.0f && shape.size() == 4) {
        // Unrotated sprites land on whole pixels.
        Vector2 snap{std::round(cut[0].x) - cut[0].x, std::round(cut[0].y) - cut[0].y};
        // One offset for all points keeps the size unchanged.
        for (Vector2& p : cut) p += snap;
    }
    m_paths.FillTextured(cut, uvs, ToRgba8(cmd.color), img);
}

void DrawListPainter::PaintText(const DrawCommand& cmd) {
    if (cmd.text.empty() || !(cmd.fontSizePx > 0) || cmd.color.a <= 0) return;
    // Wrapping, line height and rendering share this rounded size, so the measured widths belong
    // to the glyphs drawn.
    const int px = std::max(1, static_cast<int>(std::lround(cmd.fontSizePx)));
    const float size = static_cast<float>(px);
    std::vector<std::string> lines =
        cmd.wrap ? m_fonts.WrapLines(cmd.text, cmd.fontKey, size, cmd.bold, cmd.rect.width)
                 : SplitLines(cmd.text);
    const float lineH = m_fonts.LineHeight(cmd.fontKey, size);
    const float blockH = lineH * static_cast<float>(lines.size());
    const Rect& r = cmd.rect;
    float top = cmd.vAlign == ui::VAlign::Top      ? r.y
                : cmd.vAlign == ui::VAlign::Bottom ? r.y + r.height - blockH
                                                   : r.y + (r.height - blockH) * 0.5f;
    const Rgba8 color = ToRgba8(cmd.color);
    const std::vector<Vector2> uvs{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (size_t i = 0; i < lines.size(); ++i) {
        ImagePtr img = m_fonts.RenderLine(lines[i], cmd.fontKey, px, cmd.bold);
        // A line without an image still takes up its height, because y is worked out from i.
        if (!img) continue;
        float w = static_cast<float>(img->width), h = static_cast<float>(img->height);
        float x = cmd.hAlign == ui::HAlign::Left    ? r.x
                  : cmd.hAlign == ui::HAlign::Right ? r.x + r.width - w
                                                    : r.x + (r.width - w) * 0.5f;
        float y = top + lineH * static_cast<float>(i) + (lineH - h) * 0.5f;
        if (cmd.rotationDeg == 0.0f) {
            x = std::round(x);
            y = std::round(y);
        }
        Loop quad{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
        Rotate(quad, cmd);
        m_paths.FillTextured(quad, uvs, color, img);
    }
}

}  // namespace engine::render_detail
