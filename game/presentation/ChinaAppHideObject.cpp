/*
 * Reads the SDK's build flag once and sets the object's active state to its opposite.
 */
#include "game/presentation/ChinaAppHideObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "sdk/Sdk.h"

namespace game {

void ChinaAppHideObject::Start() {
    gameObject().SetActive(!sdk::Sdk::Get(scene()).IsChinaBuild());
}

}  // namespace game
