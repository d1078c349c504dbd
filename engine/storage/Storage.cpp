/*
 * Keeps one preference store and one resource reader for the scene, set by Open or created on
 * first access.
 */
#include "engine/storage/Storage.h"

namespace engine {

Storage::Storage(Scene& scene) : SceneSystem(scene) {}

Storage::~Storage() = default;

// Open before keeping a reference from prefs(): assigning the new store destroys the old one.
void Storage::Open(const std::filesystem::path& dataFolder, Resources resources) {
    m_dataFolder = dataFolder;
    m_prefs = std::make_unique<PlayerPrefs>(dataFolder);
    m_resources.emplace(std::move(resources));
}

const Resources& Storage::resources() {
    if (!m_resources) m_resources.emplace(Resources::Locate());
    return *m_resources;
}

PlayerPrefs& Storage::prefs() {
    if (!m_prefs) m_prefs = PlayerPrefs::CreateInMemory();
    return *m_prefs;
}

}  // namespace engine
