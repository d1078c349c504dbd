#pragma once
// The scene's door to what the game keeps and what it ships: the persistent data folder, the
// key-value store in it, and the shipped resources. The app opens it once at start-up; game
// code reaches it with scene.GetSystem<Storage>().
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/core/SceneSystem.h"
#include "engine/storage/PlayerPrefs.h"
#include "engine/storage/Resources.h"

namespace engine {

class Storage final : public SceneSystem {
public:
    explicit Storage(Scene& scene);
    ~Storage() override;

    // Uses `dataFolder` for saved state and `resources` for shipped data. Until opened (tests
    // that never call it), the store keeps values in memory and resources come from Locate().
    void Open(const std::filesystem::path& dataFolder, Resources resources);

    const std::filesystem::path& persistentDataPath() const { return m_dataFolder; }
    PlayerPrefs& prefs();
    // Until opened, the shipped assets found by Resources::Locate().
    const Resources& resources();

private:
    std::filesystem::path m_dataFolder;
    std::unique_ptr<PlayerPrefs> m_prefs;
    std::optional<Resources> m_resources;
};

}  // namespace engine
