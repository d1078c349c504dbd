#pragma once
// An opponent shown in matchmaking and menus: a name and a flag (index in the flag table).
#include <string>
#include <utility>

namespace game {

struct Identity {
    Identity() = default;
    Identity(std::string designation, int country) : name(std::move(designation)), flag(country) {}
    std::string name;
    int flag = 0;
};

}  // namespace game
