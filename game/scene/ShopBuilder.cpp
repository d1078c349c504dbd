/*
 * Builds the skin shop in code: a button on the main menu that opens it, a full-screen overlay
 * with a panel for each skin category, and a small world stage where the skins are previewed. The
 * overlay leaves a gap between its header and its lower body, and a second camera draws the stage
 * over the field to fill that gap. Everything the shop needs at run time is handed to one
 * SkinShopView as references, sizes and colours. The main menu must exist before BuildSkinShop
 * runs, and ConnectSkinShopToCounter has an effect only after it, since it looks up the view made
 * there.
 */
#include "game/scene/ShopBuilder.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/ui/AspectLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/common/Layers.h"
#include "game/field/Rotate.h"
#include "game/framework/ShopButton.h"
#include "game/match/MenuManager.h"
#include "game/presentation/LocKeys.h"
#include "game/presentation/LocalizerTMP.h"
#include "game/presentation/PortraitColumn.h"
#include "game/presentation/ShopStage.h"
#include "game/presentation/SkinCollectiblePreview.h"
#include "game/presentation/SkinShopView.h"
#include "game/scene/FieldBuilder.h"
#include "game/scene/Looks.h"

namespace game {

using engine::Scene;
using engine::Vector2;
using engine::ui::RectTransform;
using looks::Palette;
using Tavory::Meta::Shop::ShopButton;
using Tavory::Meta::Shop::UI::SkinCollectiblePreview;
using Tavory::Meta::Shop::UI::SkinShopView;

namespace {

// These ids go into the view's pages and tell the cannon page from the ball page.
constexpr int kCannonCategory = 10, kBallCategory = 11;
// The lowest sorting order on the stage: the backdrop uses 100, the glow 101 and the podium 102.
constexpr int kStageOrder = 100;
constexpr float kStageX = 500;  // the stage's corner of the world, far from the field

using looks::Icon;

// A round marker on the top right corner of its parent. Its centre lies 14 units inside both edges
// and it is 60 wide, so it sticks out by 30 - 14 = 16 units on each side.
RectTransform& Badge(Scene& scene, RectTransform* parent, const char* name, const char* sprite,
                     engine::Color color) {
    auto& badge = looks::Panel(scene, name, parent, color, 30);
    badge.Set({1, 1}, {1, 1}, {0.5f, 0.5f}, {-14, -14}, {60, 60});
    auto* image = badge.GetComponent<engine::ui::Image>();
    // The badge covers part of the cell, and a tap on it has to reach the cell's button.
    image->SetRaycastTarget(false);
    image->SetOutline(4, Palette("white"));
    Icon(scene, &badge, sprite, {0.5f, 0.5f}, {0, 0}, 38);
    return badge;
}

// The recipe for one shop cell. Texts and the main icon start empty and both badges are present,
// so whoever uses a cell has to fill it in and choose which parts show.
engine::Prefab MakeCellPrefab() {
    return engine::Prefab("SkinCell", [](engine::GameObject& root) {
        Scene& scene = root.scene();
        auto& rt = root.AddComponent<RectTransform>();
        auto& frame = root.AddComponent<engine::ui::Image>();
        frame.SetCornerRadius(28);
        root.AddComponent<engine::ui::Button>();
        Icon(scene, &rt, "", {0.5f, 0.5f}, {0, 22}, 136).gameObject().SetName("Icon");
        for (const char* name : {"Caption", "Price"}) {
            auto& holder = RectTransform::Create(scene, name, &rt);
            // Caption and Price get the same strip at the bottom of the cell, from 10 to 62 units
            // up, so only one of them can be visible at a time without overlap.
            holder.Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 10}, {-20, 52});
            auto& label = looks::Label(scene, &holder, "", 38, Palette("white"));
            if (std::string(name) == "Price") {
                // The coin sits left of the amount.
                Icon(scene, &holder, "icon/coin", {0, 0.5f}, {40, 0}, 44);
                // Makes room for the coin: in a cell 300 wide the holder is 280, and the label
                // shrinks to 220 and moves right by 24, so it runs from 54 to 274.
                label.GetComponent<RectTransform>()->Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {24, 0},
                                                         {-60, 0});
            }
        }
        Badge(scene, &rt, "Lock", "icon/lock", Palette("greyDark"));
        Badge(scene, &rt, "Check", "icon/check", Palette("green"));
    });
}

// Adds one category's panel and registers it with the view. `bottom` is the distance from the
// parent's lower edge to the panel's: with a height of 510, the callers' values 50 and 590 give 50
// to 560 and 590 to 1100, a gap of 30 between the two.
RectTransform& CategoryPanel(Scene& scene, RectTransform* parent, const char* name, float bottom,
                             std::string_view title, const char* icon, SkinShopView& view,
                             int categoryId) {
    auto& panel = looks::Panel(scene, name, parent, Palette("ink").WithAlpha(0.9f), 40);
    panel.Set({0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, bottom}, {1020, 510});
    auto& header = RectTransform::Create(scene, "Header", &panel);
    header.Set({0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -8}, {600, 72});
    Icon(scene, &header, icon, {0, 0.5f}, {60, 0}, 64);
    auto& titleRt = RectTransform::Create(scene, "Title", &header);
    // The title is 480 wide and shifted right by 40, so it starts at 100 in the header, just clear
    // of the icon that ends at 92.
    titleRt.Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {40, 0}, {-120, 0});
    looks::Localize(looks::Label(scene, &titleRt, "", 50, Palette("goldLight")), title);
    auto& grid = RectTransform::Create(scene, "Grid", &panel);
    // The grid starts below the header and takes 420 of the height, which is two rows of 200 with
    // a spacing of 20. Its 980 of width holds three cells of 300 with two gaps (940).
    grid.Set({0, 1}, {1, 1}, {0.5f, 1}, {0, -86}, {-40, 420});
    // The view keeps pointers to both rects, so panel and grid have to live as long as their page
    // is used.
    view.pages.push_back({categoryId, &panel, &grid});
    return panel;
}

// The world corner under the transparent part of the screen: a backdrop over the field, a
// podium and the two previews (cannon left, ball right).
RectTransform& AreaPart(Scene& scene, RectTransform& area, const char* name, float from, float to) {
    // The strip is set by fractions of the area alone, with no size of its own, so it follows each
    // resize. From 0.05 to 0.5 of an area 1080 wide is 54 to 540.
    auto& part = RectTransform::Create(scene, name, &area);
    part.SetAnchors({from, 0}, {to, 1});
    part.SetSizeDelta({0, 0});
    return part;
}

// A spot of the stage under `area` (see ShopStage).
engine::Transform& StageSpot(Scene& scene, engine::Transform& parent, const char* name,
                             RectTransform& area, engine::Camera& camera) {
    auto& spot = scene.CreateGameObject(name, &parent);
    auto& place = spot.AddComponent<ShopStage>();
    // The spot refers to a rect on the canvas and to the stage's camera, which ties a place in the
    // world to a place on the screen.
    place.area = &area;
    place.camera = &camera;
    place.unitsTall = 4.2f;
    return spot.transform();
}

// The stage under the transparent part of the screen, seen by its own camera over the field: a
// backdrop and a podium for each preview (cannon left, ball right).
engine::GameObject& BuildStage(Scene& scene, RectTransform& area, SkinShopView& view) {
    auto& stage = scene.CreateGameObject("ShopStage");
    // Far from the field; only this camera draws the stage's layer, after the main one.
    stage.transform().SetPosition({kStageX, 0, 0});
    auto& cameraGo = scene.CreateGameObject("ShopStageCamera", &stage.transform());
    cameraGo.transform().SetLocalPosition({0, 0, -10});
    auto& camera = cameraGo.AddComponent<engine::Camera>();
    camera.SetOrthographic(true);
    camera.SetOrthographicSize(5);
    // The main camera's picture stays in place, so it is the backdrop that hides the field behind
    // the stage.
    camera.SetClearFlags(engine::Camera::ClearFlags::Nothing);
    camera.SetDepth(10);
    camera.SetCullingMask(LayerBit(kLayerShopStage));
    auto& back = StageSpot(scene, stage.transform(), "Backdrop", area, camera);
    // Depth and sorting order agree: the camera sits at z -10, and backdrop (0.2), glow (0.15),
    // podium (0.1) and preview (0) come steadily nearer to it.
    auto& backdrop =
        looks::Shape(scene, "Backdrop", &back, {0, 0, 0.2f}, Palette("blueDark"), kStageOrder);
    backdrop.SetRectangle({60, 60});
    struct Spot {
        const char* name;
        int label;
        float from, to, y, scale;
    };
    // Each row gives the label to preview, the strip of the area it stands in, and the height and
    // scale that suit that model.
    for (const Spot& s : {Spot{"CannonPreview", kCannonSkinLabel, 0.05f, 0.5f, -0.1f, 1.15f},
                          Spot{"BallPreview", kBallSkinLabel, 0.5f, 0.95f, 0.15f, 4.4f}}) {
        auto& t = StageSpot(scene, stage.transform(), "Spot",
                            AreaPart(scene, area, s.name, s.from, s.to), camera);
        auto& glow = looks::Shape(scene, "Glow", &t, {0, 0.2f, 0.15f},
                                  Palette("white").WithAlpha(0.2f), kStageOrder + 1);
        glow.SetCircle(1.55f);
        auto& podium = looks::Shape(scene, "Podium", &t, {0, -0.9f, 0.1f}, Palette("skyDeep"),
                                    kStageOrder + 2);
        // The corner radius is almost half the height (0.27 of 0.55), which makes the ends nearly
        // half circles.
        podium.SetRoundedRectangle({2.3f, 0.55f}, 0.27f);
        podium.SetOutline(0.09f, Palette("gold"));
        auto& go = scene.CreateGameObject(s.name, &t);
        go.transform().SetLocalPosition({0, s.y, 0});
        go.transform().SetLocalScale({s.scale, s.scale, s.scale});
        auto& preview = go.AddComponent<SkinCollectiblePreview>();
        preview.mainLabel = s.label;
        view.previews.emplace_back(&preview);
        // The ball turns slowly on its podium, as balls do.
        if (s.label == kBallSkinLabel) go.AddComponent<Rotate>().eulerAngles = {0, 0, -45};
    }
    // Runs after the last child is added: an object created later would keep another layer, and
    // this camera's mask would leave it out.
    ShopStage::SetLayerRecursively(stage, kLayerShopStage);
    // The stage is a world object and no child of the shop screen, so hiding the screen does not
    // hide it. It needs its own switch, which is why the view gets a reference to it.
    stage.SetActive(false);
    return stage;
}

// Needs menus.mainMenu to be set and to carry a RectTransform, because the button becomes its
// child.
void BuildShopButton(Scene& scene, MenuManager& menus) {
    auto* main = menus.mainMenu->GetComponent<RectTransform>();
    auto& open = looks::Button(scene, "SkinShop", main, "", Palette("purple"), {0, 0}, {110, 620},
                               {170, 170}, 40);
    // A wide window: the left column, across from the AUTO button.
    auto& wide = open.AddComponent<engine::ui::AspectLayout>();
    wide.wide = {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {30, 0}, 0.8f};
    Icon(scene, open.GetComponent<RectTransform>(), "Icon_CannonSkins", {0.5f, 0.5f}, {0, 18}, 104);
    auto& captionRt = RectTransform::Create(scene, "Caption", open.GetComponent<RectTransform>());
    captionRt.Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 6}, {-16, 50});
    looks::Localize(looks::Label(scene, &captionRt, "SKINS", 36, Palette("white")),
                    LocKeys::kShopTitle);
    auto& button = open.AddComponent<ShopButton>();
    // False marks the button that opens the shop. ScreenPoser's search for the opener relies on
    // this flag.
    button.isVisibleWithShop = false;
    button.root = &open;
    // The handler captures a Ref and tests it on each click, so an empty one makes the click do
    // nothing.
    engine::Ref<ShopButton> ref = &button;
    open.GetComponent<engine::ui::Button>()->onClick.Add([ref] {
        if (ref) ref->ShowShop();
    });
}

}  // namespace

void BuildSkinShop(Scene& scene, RectTransform* root, MenuManager& menus) {
    BuildShopButton(scene, menus);
    auto& screen = RectTransform::Create(scene, "SkinShopScreen", root);
    screen.SetAnchors({0, 0}, {1, 1});
    screen.SetSizeDelta({0, 0});
    // The view sits on an object of its own, outside the screen it controls. As part of the screen
    // it would be switched off together with it at the end of this function.
    auto& view = scene.CreateGameObject("SkinShopView").AddComponent<SkinShopView>();
    view.root = &screen.gameObject();
    // Catches every tap the shop's controls leave: none reaches the field.
    screen.gameObject().AddComponent<engine::ui::Image>().SetColor(engine::Color::clear());
    // The shop is laid out upright; a wide window shows it as a column.
    auto& column = RectTransform::Create(scene, "Column", &screen);
    column.SetAnchors({0, 0}, {1, 1});
    column.SetSizeDelta({0, 0});
    column.gameObject().AddComponent<PortraitColumn>();

    auto& header = looks::Panel(scene, "Header", &column, Palette("skyDeep"), 0);
    header.Set({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 300});
    auto& titleRt = RectTransform::Create(scene, "Title", &header);
    titleRt.Set({0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 20}, {700, 110});
    looks::Localize(looks::Label(scene, &titleRt, "SKINS", 84, Palette("white")),
                    LocKeys::kShopTitle);
    auto& close = looks::Button(scene, "Close", &column, "", Palette("ink").WithAlpha(0.7f), {1, 1},
                                {-90, -225}, {128, 128});
    Icon(scene, close.GetComponent<RectTransform>(), "icon/close", {0.5f, 0.5f}, {0, 0}, 72);
    auto& closeButton = close.AddComponent<ShopButton>();
    // True marks the button that belongs to the open shop, so a search for the opener passes over
    // it.
    closeButton.isVisibleWithShop = true;
    closeButton.root = &close;
    engine::Ref<ShopButton> closeRef = &closeButton;
    close.GetComponent<engine::ui::Button>()->onClick.Add([closeRef] {
        if (closeRef) closeRef->HideShop();
    });

    auto& body = looks::Panel(scene, "Body", &column, Palette("skyDeep"), 0);
    // The body's height of 1130 holds both panels, whose upper edge is at 590 + 510 = 1100.
    body.Set({0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 1130});
    CategoryPanel(scene, &column, "CannonPanel", 590, LocKeys::kShopCannons, "Icon_CannonSkins",
                  view, kCannonCategory);
    CategoryPanel(scene, &column, "BallPanel", 50, LocKeys::kShopBalls, "Icon_BallSkins", view,
                  kBallCategory);

    auto& area = RectTransform::Create(scene, "StageArea", &column);
    area.SetAnchors({0, 0}, {1, 1});
    // The two offsets repeat the heights of body and header, so a change to either must be made
    // here too. In a column 1920 tall this leaves 1920 - 1130 - 300 = 490 for the stage.
    area.SetOffsetMin({0, 1130});
    area.SetOffsetMax({0, -300});
    // The view is passed along because building the stage also adds the two previews to it, cannon
    // first.
    view.stage = &BuildStage(scene, area, view);

    auto& toastRt = looks::Panel(scene, "NotEnoughCoins", &column, Palette("redDark"), 40);
    // Centred at 1190 and 100 tall, the notice covers 1140 to 1240, just above the body's edge at
    // 1130.
    toastRt.Set({0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {0, 1190}, {760, 100});
    toastRt.GetComponent<engine::ui::Image>()->SetOutline(6, Palette("white"));
    // Taps pass through the notice while it is up.
    toastRt.GetComponent<engine::ui::Image>()->SetRaycastTarget(false);
    view.toast = &looks::Label(scene, &toastRt, "NOT ENOUGH COINS", 52, Palette("white"));
    view.toastRoot = &toastRt.gameObject();
    toastRt.gameObject().SetActive(false);
    // Spans the whole column and is created after its other children, so a coin's path can cross
    // header, stage and panels.
    auto& fly = RectTransform::Create(scene, "CoinFlight", &column);
    fly.SetAnchors({0, 0}, {1, 1});
    fly.SetSizeDelta({0, 0});
    view.flyLayer = &fly;

    view.cellPrefab = MakeCellPrefab();
    // Size and spacing have to fit the grid made in CategoryPanel; larger values would no longer
    // give three columns and two rows.
    view.cellSize = {300, 200};
    view.cellSpacing = 20;
    view.colors.cell = Palette("blueDark");
    view.colors.equipped = Palette("greenDark");
    view.colors.affordable = Palette("goldLight");
    view.colors.tooExpensive = Palette("grey");
    view.colors.highlight = Palette("gold");
    view.colors.panelEdge = Palette("white").WithAlpha(0.35f);
    // The screen starts hidden, as the stage does, so the game opens without the shop.
    screen.gameObject().SetActive(false);
}

// Gives the view the counter's rect as its coin origin. Without a view in the scene nothing
// happens; the search passes true, as the other lookups of this view do.
void ConnectSkinShopToCounter(Scene& scene, RectTransform& counter) {
    if (auto* view = scene.FindObjectOfType<SkinShopView>(true)) view->coinOrigin = &counter;
}

}  // namespace game
