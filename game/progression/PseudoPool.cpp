/*
 * Draws random player names whose length fits the caller's bounds. Load starts from a built-in
 * list and swaps in the shipped one only when that holds names, so a loaded pool is not empty.
 * GetRandomString then tries names in random order, measuring them with CharacterCount.
 */
#include "game/progression/PseudoPool.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/serial/JsonFields.h"
#include "engine/storage/Resources.h"

namespace Tavory::Pattern::Random {

int CharacterCount(const std::string& text) {
    int count = 0;
    // UTF-8 continuation bytes have the top bits 10, so counting the other bytes counts code
    // points: three kana take nine bytes but count as 3.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

std::string PseudoPool::GetRandomString(engine::Random& random, int min, int max) const {
    const std::string bounds = "min:" + std::to_string(min) + " max:" + std::to_string(max);
    // Catches reversed bounds only. Equal or adjacent ones, such as 4 and 5, pass but fit no
    // length, so the loop runs dry and the second warning is logged.
    if (max != -1 && max < min) {
        engine::Log::Warning("Error string size asked with " + bounds + " return empty");
        return {};
    }
    std::vector<const std::string*> left;
    left.reserve(_strings.size());
    for (const auto& s : _strings) left.push_back(&s);
    while (!left.empty()) {
        const auto index = static_cast<size_t>(random.Range(0, static_cast<int>(left.size())));
        // Refers to the string inside _strings, so erasing its pointer from left does not
        // invalidate it. The erase keeps a rejected name from being drawn again and guarantees
        // that the loop ends.
        const std::string& name = *left[index];
        left.erase(left.begin() + static_cast<std::ptrdiff_t>(index));
        const int length = CharacterCount(name);
        if (length > min && (max == -1 || length < max)) return name;
    }
    engine::Log::Warning("No string selection found with " + bounds + " return empty");
    return {};
}

PseudoPool PseudoPool::Load(const engine::Resources& resources) {
    // A short built-in list keeps the board populated when the shipped one is missing.
    PseudoPool pool{{"ShadowFox", "Luna_77", "IronHawk", "PixelKnight", "Mateo21", "Chloe_FR",
                     "NeonTiger", "Саня_99", "Дракон", "さくら", "ケンタ", "小龙", "星辰", "민준",
                     "별빛", "TurboBear"}};
    auto json = resources.LoadJson("PseudoPool");
    if (!json) {
        engine::Log::Warning(
            "PseudoPool: resource missing or unreadable; the built-in names are used");
        return pool;
    }
    engine::JsonReader r(*json, "PseudoPool");
    // Read into a separate list, so a failed or empty read leaves the built-in names untouched.
    std::vector<std::string> names;
    if (r.Field("names", names) && !names.empty())
        pool._strings = std::move(names);
    else
        engine::Log::Warning("PseudoPool: no \"names\" list; the built-in names are used");
    return pool;
}

}  // namespace Tavory::Pattern::Random
