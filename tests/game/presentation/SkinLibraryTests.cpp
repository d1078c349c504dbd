// The shipped skin models against the shipped database: every skin collectible has a template,
// a display model and an icon, and no two skins of a category look alike; bad model data is
// reported and skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/StyleGuide.h"
#include "engine/serial/JsonFields.h"
#include "engine/storage/Resources.h"
#include "game/presentation/BallSkin.h"
#include "game/presentation/PlayerSkin.h"
#include "game/presentation/SkinLibrary.h"

namespace {

using game::SkinLibrary;
using game::SkinModelSet;

engine::Resources Shipped() {
    return engine::Resources(std::string(CC_TEST_ASSETS_DIR) + "/Resources");
}

// The fields of a collectible's config entry that the checks below need. The label tells the kinds
// apart: 3 is tested as a cannon and 4 as a ball.
struct SkinConfig {
    int id;
    std::string prefab, visual, icon;
    int label;
};

std::vector<SkinConfig> ShippedSkins() {
    std::vector<SkinConfig> out;
    auto json = Shipped().LoadJson("Database/Config/Release/CollectibleConfig");
    for (const auto& c : (*json)["data"]) {
        // Only the first label decides, so a collectible that has 3 or 4 later in its list is not
        // picked up as a skin.
        const int label = c["labels"][0].get<int>();
        if (label == 3 || label == 4)
            out.push_back({c["id"], c["prefab"], c["visualPrefab"], c["icon"], label});
    }
    return out;
}

// Share of pixels whose colour differs clearly.
double Difference(const engine::Image& a, const engine::Image& b) {
    size_t differ = 0;
    // The size of a is used to index both images, so they must have equal dimensions and at least
    // one pixel. The icons compared here are all requested at 64 by 64.
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        int d = 0;
        // Adds up the differences of all four 8-bit channels. A change of 33 in three channels
        // gives 99 and counts, while 30 in each gives 90 and does not.
        for (int shift = 0; shift < 32; shift += 8)
            d += std::abs(static_cast<int>((a.pixels[i] >> shift) & 0xFF) -
                          static_cast<int>((b.pixels[i] >> shift) & 0xFF));
        if (d > 96) ++differ;
    }
    return static_cast<double>(differ) / static_cast<double>(a.pixels.size());
}

TEST(SkinLibrary, EveryShippedSkinHasATemplateADisplayModelAndADistinctIcon) {
    engine::Scene scene;
    const auto style = engine::StyleGuide::LoadDefault();
    auto& library = scene.GetSystem<SkinLibrary>();
    // The models must be set before the first Find, which looks up the templates made from them.
    library.SetModels(SkinLibrary::LoadModels(Shipped(), style), {}, style.color("playerTeam"),
                      style.color("ink"));
    engine::SpriteLibrary sprites(std::make_shared<engine::StyleGuide>(style), nullptr);
    const auto skins = ShippedSkins();
    // Pins the number of shipped skins, so this has to change when one is added or removed. It
    // also keeps the loop from passing on an empty list.
    ASSERT_EQ(skins.size(), 14u);
    // Filled once per skin in the order of skins, so that the same index names the right prefab in
    // the message at the end.
    std::vector<std::pair<int, engine::ImagePtr>> icons;
    for (const SkinConfig& skin : skins) {
        SCOPED_TRACE(skin.prefab);
        const engine::Prefab prefab = library.Find(skin.prefab);
        ASSERT_TRUE(prefab.valid());
        ASSERT_TRUE(library.Find(skin.visual).valid());
        engine::GameObject& copy = scene.Instantiate(prefab);
        if (skin.label == 3) {
            auto* cannon = copy.GetComponent<game::PlayerSkin>();
            ASSERT_NE(cannon, nullptr);
            EXPECT_TRUE(cannon->SpawnPoint());
            EXPECT_FALSE(cannon->m_Renderers.empty());
        } else {
            auto* ball = copy.GetComponent<game::BallSkin>();
            ASSERT_NE(ball, nullptr);
            EXPECT_TRUE(ball->m_BaseMesh);
        }
        const game::SkinModel* model = library.models().Find(skin.prefab);
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->icon, skin.icon);
        // The painter keeps a pointer to the model and a reference to the style, so both have to
        // outlive the sprite request below.
        sprites.Register(skin.icon, [model, &style](engine::SpriteCanvas& c) {
            SkinLibrary::PaintIcon(*model, c, style.color("playerTeam"), style.color("ink"));
        });
        auto image = sprites.Get(skin.icon, 64, 64);
        ASSERT_NE(image, nullptr);
        icons.emplace_back(skin.label, image);
    }
    for (size_t i = 0; i < icons.size(); ++i) {
        for (size_t j = i + 1; j < icons.size(); ++j) {
            // A cannon may resemble a ball. Only skins with the same label have to differ.
            if (icons[i].first != icons[j].first) continue;
            // 0.04 of 64 * 64 = 4096 pixels is 163.84, so at least 164 pixels must differ clearly.
            EXPECT_GT(Difference(*icons[i].second, *icons[j].second), 0.04)
                << skins[i].prefab << " and " << skins[j].prefab << " look alike";
        }
    }
}

TEST(SkinLibrary, BadModelDataIsReportedAndSkipped) {
    const auto style = engine::StyleGuide::LoadDefault();
    // Of four models one survives. The second "Good" repeats a name, "Empty" loses its only part
    // to a negative radius and the ball has no name. Of the six parts of the first "Good", only
    // the plain circle is usable.
    const auto json = nlohmann::json::parse(R"({
      "cannons": [
        {"prefab": "Good", "parts": [{"shape": "circle", "radius": 0.3},
                                     {"shape": "blob"},
                                     {"shape": "circle", "color": "mauve-ish"},
                                     {"shape": "polygon", "polygon": [[0, 0], [1, 1]]},
                                     {"shape": "star", "points": 2000000000},
                                     {"shape": "circle", "radius": "Infinity"}]},
        {"prefab": "Good", "parts": [{"shape": "circle"}]},
        {"prefab": "Empty", "parts": [{"shape": "ring", "radius": -1}]}
      ],
      "balls": [{"parts": [{"shape": "circle"}]}]
    })");
    engine::LogCapture log;
    engine::JsonReader reader(json, "test");
    const SkinModelSet set = SkinModelSet::Parse(reader, style);
    ASSERT_EQ(set.models.size(), 1u);
    EXPECT_EQ(set.models[0].parts.size(), 1u);
    // The data gives no icon, so the name is built from the prefab.
    EXPECT_EQ(set.models[0].icon, "Icon_Good");
    EXPECT_TRUE(log.Contains("unknown shape \"blob\""));
    EXPECT_TRUE(log.Contains("has an unknown colour"));
    EXPECT_TRUE(log.Contains("has no area"));
    // Parts are counted from 0, so part 4 is the star with two billion points and part 5 the
    // circle of infinite radius.
    EXPECT_TRUE(log.Contains("part 4 has a value out of range"));
    EXPECT_TRUE(log.Contains("part 5 has a value out of range"));
    EXPECT_TRUE(log.Contains("has no name or a name taken"));
    EXPECT_TRUE(log.Contains("\"Empty\" has no parts"));
}

}  // namespace
