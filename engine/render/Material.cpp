/*
 * Keeps a material's shader name and its named colours and floats. The setters write a map keyed
 * by name and, for properties the built-in shaders read, a fixed slot as well. Lookups by name use
 * the map while the header's Known reads only the slots, so the two writes must stay together.
 */
#include "engine/render/Material.h"

namespace engine {

namespace {
// The order must match the KnownColor enum, as the position found here is the slot index:
// "_BottomColor" is 2, the value of Bottom.
constexpr std::string_view kKnownColors[] = {"_BaseColor", "_EmissionColor", "_BottomColor",
                                             "_TopColor", "_LineColor"};
// In the order of KnownFloat, for the same reason.
constexpr std::string_view kKnownFloats[] = {"Height", "_LineWidth"};

// Index of `name` in `names`, or -1.
template <size_t N>
int SlotOf(const std::string_view (&names)[N], std::string_view name) {
    for (size_t i = 0; i < N; ++i)
        if (names[i] == name) return static_cast<int>(i);
    return -1;
}
}  // namespace

Material::Material(std::string shader, Color color) {
    SetShader(std::move(shader));
    SetColor(color);
}

std::shared_ptr<Material> Material::Create(std::string shader, Color color) {
    return std::make_shared<Material>(std::move(shader), color);
}

void Material::SetShader(std::string shader) {
    m_shader = std::move(shader);
    m_known = true;
    if (m_shader == "Unlit") {
        m_builtin = BuiltinShader::Unlit;
    } else if (m_shader == "Gradient") {
        m_builtin = BuiltinShader::Gradient;
    } else if (m_shader == "Field") {
        m_builtin = BuiltinShader::Field;
    } else {
        // Unknown names draw as Unlit. Clearing the flag lets the new name be logged even if an
        // earlier one was.
        m_builtin = BuiltinShader::Unlit;
        m_known = false;
        m_warned = false;
    }
}

void Material::SetColor(std::string_view property, Color color) {
    // The map's transparent comparator finds a string_view directly, so a string is built only for
    // a new property.
    auto it = m_colors.find(property);
    if (it != m_colors.end()) {
        it->second = color;
    } else {
        m_colors.emplace(std::string(property), color);
    }
    if (int slot = SlotOf(kKnownColors, property); slot >= 0)
        m_knownColors[static_cast<size_t>(slot)] = {color, true};
}

Color Material::GetColor(std::string_view property, Color fallback) const {
    auto it = m_colors.find(property);
    return it == m_colors.end() ? fallback : it->second;
}

bool Material::HasColor(std::string_view property) const {
    return m_colors.find(property) != m_colors.end();
}

void Material::SetFloat(std::string_view property, float value) {
    auto it = m_floats.find(property);
    if (it != m_floats.end()) {
        it->second = value;
    } else {
        m_floats.emplace(std::string(property), value);
    }
    if (int slot = SlotOf(kKnownFloats, property); slot >= 0)
        m_knownFloats[static_cast<size_t>(slot)] = {value, true};
}

float Material::GetFloat(std::string_view property, float fallback) const {
    auto it = m_floats.find(property);
    return it == m_floats.end() ? fallback : it->second;
}

bool Material::HasFloat(std::string_view property) const {
    return m_floats.find(property) != m_floats.end();
}

std::shared_ptr<Material> Material::Clone() const {
    // The copy takes the slots and the warned flag along with the maps, so a clone of a material
    // already warned about stays quiet.
    auto copy = std::make_shared<Material>(*this);
    copy->m_name = m_name + " (Instance)";
    return copy;
}

}  // namespace engine
