/*
 * Numbers sprite names from zero and picks one uniformly.
 */
#include "game/presentation/FlagPool.h"

#include "engine/core/Random.h"

namespace game {

FlagPool FlagPool::AllFlags(int count) {
    FlagPool pool;
    for (int i = 0; i < count; ++i) pool._flags.push_back("flag/" + std::to_string(i));
    return pool;
}

std::optional<std::string> FlagPool::RandomFlag(engine::Random& random) const {
    if (_flags.empty()) return std::nullopt;
    // The index stays valid only because Range leaves out its upper bound.
    return _flags[static_cast<size_t>(random.Range(0, static_cast<int>(_flags.size())))];
}

}  // namespace game
