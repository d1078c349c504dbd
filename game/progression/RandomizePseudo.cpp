/*
 * Screens out absent pools before passing the draw on to the name or flag pool.
 */
#include "game/progression/RandomizePseudo.h"

namespace Tavory::Pattern::Random {

std::string RandomizePseudo::GetRandomPseudo(engine::Random& random, const PseudoPool* pool,
                                             int _minCharacterCount, int _maxCharacterCount) {
    // An empty pool is caught here, so it yields an empty name without the warning that
    // GetRandomString would log.
    if (!pool || pool->_strings.empty()) return {};
    return pool->GetRandomString(random, _minCharacterCount, _maxCharacterCount);
}

std::optional<std::string> RandomizePseudo::GetRandomFlag(engine::Random& random,
                                                          const game::FlagPool* pool) {
    if (!pool) return std::nullopt;
    return pool->RandomFlag(random);
}

}  // namespace Tavory::Pattern::Random
