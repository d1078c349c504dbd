#pragma once
// The flags generated leaderboard opponents draw from: sprite names of the flag table.
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Random;
}

namespace game {

struct FlagPool {
    std::vector<std::string> _flags;

    // Every flag of a table of `count` flags ("flag/0" ... ).
    static FlagPool AllFlags(int count);
    // A uniformly random flag, or none when the pool is empty.
    std::optional<std::string> RandomFlag(engine::Random& random) const;
};

}  // namespace game
