// libFuzzer target for the skin models: any input read as "Skins/SkinModels", then every model's
// icon painted. Whatever arrives, every model kept has parts and painting never fails.
#include <cstdlib>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/StyleGuide.h"
#include "engine/serial/JsonFields.h"
#include "game/presentation/SkinLibrary.h"
#include "support/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto style = std::make_shared<engine::StyleGuide>();
    auto json = engine::ParseJson(ccfuzz::Text(data, size), "fuzz");
    if (!json) return 0;
    engine::JsonReader reader(*json, "fuzz");
    const game::SkinModelSet set = game::SkinModelSet::Parse(reader, *style);
    engine::SpriteLibrary sprites(style, nullptr, 4);
    int n = 0;
    for (const game::SkinModel& model : set.models) {
        if (model.parts.empty()) std::abort();
        const std::string name = "skin" + std::to_string(n++);
        sprites.Register(name, [&model](engine::SpriteCanvas& c) {
            game::SkinLibrary::PaintIcon(model, c, engine::Color::white(), engine::Color::black());
        });
        if (!sprites.Get(name, 24, 24)) std::abort();
    }
    return 0;
}
