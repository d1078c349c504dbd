#pragma once
// A material: the shader a shape is drawn with and its named properties (colours and floats).
// Materials are shared between renderers by default; a renderer's material() makes its own
// copy on first use, so changing it leaves every other renderer alone.
//
// Built-in shaders and the properties they read:
//   "Unlit"     _BaseColor (white), plus _EmissionColor added to it (black).
//   "Gradient"  vertical blend in the shape's own space, _BottomColor at its lowest point to
//               _TopColor at its highest (both default to _BaseColor).
//   "Field"     splits the shape at the world height Height (0): _BottomColor below, _TopColor
//               above (both default to _BaseColor), with a band of _LineColor (white) that is
//               _LineWidth world units thick (0.08; 0 hides it) on the split. Exact for convex
//               shapes. The central bar's height is fed here.
// Unknown shader names draw as "Unlit" and are logged once per material.
#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace engine {

enum class BuiltinShader { Unlit, Gradient, Field };

class Material {
public:
    explicit Material(std::string shader = "Unlit", Color color = Color::white());
    static std::shared_ptr<Material> Create(std::string shader = "Unlit",
                                            Color color = Color::white());

    const std::string& name() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }
    const std::string& shader() const { return m_shader; }
    void SetShader(std::string shader);
    BuiltinShader builtinShader() const { return m_builtin; }
    // False for a name that is not a built-in shader (drawn as Unlit).
    bool knownShader() const { return m_known; }

    // The main colour, "_BaseColor".
    Color color() const { return Known(KnownColor::Base, Color::white()); }
    void SetColor(Color color) { SetColor("_BaseColor", color); }

    void SetColor(std::string_view property, Color color);
    Color GetColor(std::string_view property, Color fallback = Color::white()) const;
    bool HasColor(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property, float fallback = 0.0f) const;
    bool HasFloat(std::string_view property) const;
    bool HasProperty(std::string_view property) const {
        return HasColor(property) || HasFloat(property);
    }

    // The properties the built-in shaders read, without a lookup by name: "_BaseColor",
    // "_EmissionColor", "_BottomColor", "_TopColor", "_LineColor"; "Height", "_LineWidth".
    enum class KnownColor { Base, Emission, Bottom, Top, Line, Count };
    enum class KnownFloat { Height, LineWidth, Count };
    Color Known(KnownColor slot, Color fallback) const {
        const auto& s = m_knownColors[static_cast<size_t>(slot)];
        return s.set ? s.value : fallback;
    }
    float Known(KnownFloat slot, float fallback) const {
        const auto& s = m_knownFloats[static_cast<size_t>(slot)];
        return s.set ? s.value : fallback;
    }

    // A new, unshared material with the same shader and properties, named "<name> (Instance)".
    std::shared_ptr<Material> Clone() const;

    // Set once the unknown-shader warning has been logged for this material. Marking returns
    // whether this call set it (shapes may be drawn on several threads at once).
    bool warnedUnknownShader() const { return std::atomic_ref<bool>(m_warned).load(); }
    bool MarkWarnedUnknownShader() const { return !std::atomic_ref<bool>(m_warned).exchange(true); }

private:
    std::string m_name = "Material";
    std::string m_shader;
    BuiltinShader m_builtin = BuiltinShader::Unlit;
    bool m_known = true;
    alignas(std::atomic_ref<bool>::required_alignment) mutable bool m_warned = false;
    std::map<std::string, Color, std::less<>> m_colors;
    std::map<std::string, float, std::less<>> m_floats;
    // Copies of the known properties' map entries: a thousand shapes a frame looked them up.
    template <class T>
    struct KnownValue {
        T value{};
        bool set = false;
    };
    std::array<KnownValue<Color>, static_cast<size_t>(KnownColor::Count)> m_knownColors;
    std::array<KnownValue<float>, static_cast<size_t>(KnownFloat::Count)> m_knownFloats;
};

}  // namespace engine
