#pragma once
// Random names and flags for generated opponents.
#include <optional>
#include <string>

#include "game/presentation/FlagPool.h"
#include "game/progression/PseudoPool.h"

namespace Tavory::Pattern::Random {

class RandomizePseudo {
public:
    RandomizePseudo() = delete;
    // Empty for a missing or empty pool.
    static std::string GetRandomPseudo(engine::Random& random, const PseudoPool* pool,
                                       int _minCharacterCount, int _maxCharacterCount);
    // None for a missing or empty pool.
    static std::optional<std::string> GetRandomFlag(engine::Random& random,
                                                    const game::FlagPool* pool);
};

}  // namespace Tavory::Pattern::Random
