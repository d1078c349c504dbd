/*
 * Fills a rectangle with copies of objectPrefab, row by row, under a child object named Container.
 * GenerateObjects drops the previous container first, so repeated calls replace the grid instead
 * of stacking it, and DestroyObjects clears it through the same container handle.
 */
#include "game/field/ObjectGenerator.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace game {

namespace {
// Counts whole cells, so size 5 with pitch 2 gives 2; a pitch that is zero, negative or NaN gives
// 0.
int CellCount(float size, float pitch) {
    if (!(pitch > 0)) return 0;
    const float n = std::floor(size / pitch);
    return n > 0 ? static_cast<int>(n) : 0;
}
}  // namespace

void ObjectGenerator::GenerateObjects() {
    DestroyObjects();
    engine::GameObject& holder = scene().CreateGameObject("Container", &transform());
    holder.transform().SetLocalPosition(engine::Vector3::zero());
    container = &holder.transform();
    if (!(spaceBetweenX > 0) || !(spaceBetweenY > 0)) {
        engine::Log::Warning("ObjectGenerator: the grid pitch must be positive; nothing generated");
        return;
    }
    const int rows = CellCount(ySize, spaceBetweenY);
    const int columns = CellCount(xSize, spaceBetweenX);
    // Taken from the scene because the field named random hides the inherited function of that
    // name.
    auto& rng = scene().random();
    for (int i = 0; i < rows; ++i) {
        for (int j = 0; j < columns; ++j) {
            engine::GameObject& copy = scene().Instantiate(objectPrefab, container.get());
            const float ox = rng.Range(-random.x, random.x);
            const float oy = rng.Range(-random.y, random.y);
            const float oz = rng.Range(-random.z, random.z);
            // Before the jitter, cell (0, 0) sits on the container's origin and the grid grows
            // towards positive x and y.
            copy.transform().SetLocalPosition({static_cast<float>(j) * spaceBetweenX + ox,
                                               static_cast<float>(i) * spaceBetweenY + oy, oz});
            const float rx = rng.Range(-rotation.x, rotation.x);
            const float ry = rng.Range(-rotation.y, rotation.y);
            const float rz = rng.Range(-rotation.z, rotation.z);
            copy.transform().SetLocalRotation(engine::Quaternion::Euler(rx, ry, rz));
        }
    }
}

void ObjectGenerator::DestroyObjects() {
    if (container) scene().Destroy(&container->gameObject());
    container.reset();
}

}  // namespace game
