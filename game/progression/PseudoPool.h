#pragma once
// The names generated leaderboard opponents draw from.
#include <string>
#include <vector>

namespace engine {
class Random;
class Resources;
}  // namespace engine

namespace Tavory::Pattern::Random {

struct PseudoPool {
    std::vector<std::string> _strings;

    // A random name longer than `min` characters and, unless `max` is -1, shorter than `max`
    // (both bounds exclusive, counted in code points); empty, with a warning, when the bounds
    // are impossible or no name fits.
    std::string GetRandomString(engine::Random& random, int min, int max) const;

    // The shipped list "PseudoPool" ({"names": [...]}); a built-in list, logged, when it is
    // missing, malformed or empty.
    static PseudoPool Load(const engine::Resources& resources);
};

// Characters (UTF-8 code points) of a name.
int CharacterCount(const std::string& text);

}  // namespace Tavory::Pattern::Random
