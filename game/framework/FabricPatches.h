#pragma once
// The program's fixed list of patch types, in boot order (no type is ever created from a name).
#include <memory>
#include <vector>

#include "game/framework/FabricPatch.h"

namespace Tavory::Pattern {

class FabricPatches {
public:
    // One new instance of every concrete patch type, in list order, each attached as made.
    static std::vector<std::shared_ptr<FabricPatch>> CreateAll(const PatchContext& context);
};

}  // namespace Tavory::Pattern
