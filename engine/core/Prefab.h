#pragma once
// A template object: a factory that builds a fresh object tree. Pools and level builders
// instantiate through it; the build runs as one batch, so Awake sees the finished tree.
#include <functional>
#include <string>
#include <utility>

namespace engine {

class GameObject;

class Prefab {
public:
    using Builder = std::function<void(GameObject& root)>;

    Prefab() = default;
    Prefab(std::string name, Builder builder)
        : m_name(std::move(name)), m_builder(std::move(builder)) {}

    const std::string& name() const { return m_name; }
    bool valid() const { return static_cast<bool>(m_builder); }
    // Fills a freshly created root (already named after the template).
    void Build(GameObject& root) const {
        if (m_builder) m_builder(root);
    }

private:
    std::string m_name;
    Builder m_builder;
};

}  // namespace engine
