// Camera poses and the pin, the zone/sky/stand cycle, the supporters, and the loading scene.
#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/ShapeRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/match/Bleacher.h"
#include "game/match/CameraManager.h"
#include "game/match/GameManager.h"
#include "game/match/LoadingScreenManager.h"
#include "game/match/RemoteConfigLoader.h"
#include "game/match/ZoningDefaults.h"
#include "game/match/ZoningManager.h"

namespace game {
namespace {

using engine::Vector3;

constexpr float kFrame = 1.0f / 60.0f;
// The two poses differ in position, rotation and field of view, so a camera at one cannot pass for
// the other. Their positions are about 7.4 units apart.
const CameraData kMenu{{0, -11.5f, -13}, {-32, 0, 0}, 52};
const CameraData kMatch{{0, -5, -16.5f}, {-14, 0, 0}, 58};

// Compares each axis on its own with a tolerance of 0.001; the label tells which use of the helper
// failed.
void ExpectNear(Vector3 a, Vector3 b, const char* what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

void ExpectAtPose(const engine::Camera& camera, const CameraData& pose) {
    ExpectNear(camera.transform().position(), pose.startPosition, "position");
    // Compare rotations through a direction: Euler triples have more than one spelling.
    const auto expected = engine::Quaternion::Euler(pose.startRotation) * Vector3::forward();
    ExpectNear(camera.transform().forward(), expected, "forward");
    EXPECT_FLOAT_EQ(camera.fieldOfView(), pose.startFov);
}

class CameraZoningTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The settings are shared and outlive a test. Some tests switch zoning off, so it is
        // switched on again for each one.
        RemoteConfigLoader::RemoteSettings().zoningSystem = true;
        gm = &scene.CreateGameObject("GameManager").AddComponent<GameManager>();

        auto& camGo = scene.CreateGameObject("Main Camera");
        camera = &camGo.AddComponent<engine::Camera>();
        cameras = &camGo.AddComponent<CameraManager>();
        cameras->thisCamera = camera;
        cameras->cameraDataStart = kMenu;
        cameras->cameraDataInGame = kMatch;

        auto& zoningGo = scene.CreateGameObject("ZoningManager");
        zoning = &AddDefaultZoning(scene, zoningGo, kMenu);
        // One frame runs after all the fields are wired, so every test starts from a scene that
        // has already been stepped once.
        scene.Step(kFrame);
    }
    // Owns the game objects and their components; the pointers below only refer into it and are
    // valid as long as it lives.
    engine::Scene scene;
    GameManager* gm = nullptr;
    engine::Camera* camera = nullptr;
    CameraManager* cameras = nullptr;
    ZoningManager* zoning = nullptr;

private:
};

TEST_F(CameraZoningTest, MoveReachesThePoseInOneSecond) {
    cameras->GetToPosition(kMatch);
    EXPECT_FLOAT_EQ(camera->fieldOfView(), kMatch.startFov) << "the field of view is set at once";
    EXPECT_TRUE(cameras->tweening);
    // 1.05 s is 63 frames, just past the one-second move, so rounding in the frame times cannot
    // leave it unfinished.
    scene.StepSeconds(1.05f, kFrame);
    EXPECT_FALSE(cameras->tweening);
    ExpectAtPose(*camera, kMatch);
}

TEST_F(CameraZoningTest, PinHoldsTheMatchPoseOnlyInAMatchAndNotWhileMoving) {
    // The match is on while both moves head for the menu pose, so the pin and the move want
    // different places and it shows which one wins.
    gm->gameOn = true;
    cameras->GetToPosition(kMenu);
    scene.StepSeconds(0.5f, kFrame);
    EXPECT_GT(Vector3::Distance(camera->transform().position(), kMatch.startPosition), 1.0f)
        << "no pin while the move plays";
    cameras->GetToPosition(kMenu);  // a second move restarts the second
    scene.StepSeconds(0.6f, kFrame);
    // 1.1 s have passed since the first move but only 0.6 s since the second, so the camera is
    // still moving only if the second call restarted the time.
    EXPECT_TRUE(cameras->tweening);
    scene.StepSeconds(0.5f, kFrame);
    EXPECT_FALSE(cameras->tweening);
    // The move was aimed at the menu pose, yet the camera ends at the match pose: the pin takes
    // over once the move is done.
    ExpectAtPose(*camera, kMatch);

    gm->gameOn = false;
    // An arbitrary place that belongs to neither pose; it survives the next frame only if nothing
    // pins the camera.
    camera->transform().SetPosition({1, 2, 3});
    scene.Step(kFrame);
    ExpectNear(camera->transform().position(), {1, 2, 3}, "no pin outside a match");
}

TEST_F(CameraZoningTest, MenuPoseComesFromTheStandOnlyWithZoning) {
    struct Case {
        bool zoningOn;
        int level;
        // Points into the zoning's own list of stands, so that list must not be resized while the
        // cases are in use.
        const CameraData* pose;
    };
    const Case cases[] = {
        {true, 2, &zoning->m_bleachers[0].m_menuCameraPos},
        {true, 3, &zoning->m_bleachers[1].m_menuCameraPos},
        {false, 3, &kMenu},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "zoning " << c.zoningOn << ", level " << c.level);
        RemoteConfigLoader::RemoteSettings().zoningSystem = c.zoningOn;
        gm->level = c.level;
        // Starts a move to the menu pose chosen for the level, hence the wait of a little over a
        // second before the comparison.
        cameras->RestartForGame();
        scene.StepSeconds(1.1f, kFrame);
        ExpectAtPose(*camera, *c.pose);
    }
    // If the stand's pose were the same as the plain menu pose, the rows with and without zoning
    // could not be told apart.
    EXPECT_NE(zoning->m_bleachers[0].m_menuCameraPos.startPosition, kMenu.startPosition);
}

TEST_F(CameraZoningTest, ZoneSkyAndStandFollowTheLevel) {
    // The expected indices below hold for exactly three zones and three stands; another count
    // would wrap at other levels.
    ASSERT_EQ(zoning->m_allZoningDatas.size(), 3u);
    ASSERT_EQ(zoning->m_bleachers.size(), 3u);
    struct Case {
        int level;
        size_t zone, sky, stand;
    };
    // Zones every 9 levels, skies every level (3 per zone), stands every 3 levels; all wrap.
    const Case cases[] = {{1, 0, 1, 0}, {2, 0, 2, 0},  {3, 0, 0, 1}, {8, 0, 2, 2},
                          {9, 1, 0, 0}, {26, 2, 2, 2}, {27, 0, 0, 0}};
    // Level 26, for example, gives zone 26 / 9 = 2, sky 26 % 3 = 2, and stand 26 / 3 = 8, which
    // wraps to 8 % 3 = 2. At level 27 the zone is 3 and the stand 9, and both wrap to 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        gm->level = c.level;
        zoning->RestartForGame();
        const ZoningData& zone = zoning->m_allZoningDatas[c.zone];
        EXPECT_EQ(zoning->GetGroundMaterial(), zone.GroundMaterial);
        EXPECT_EQ(zoning->m_skyRender->sharedMaterial(), zone.SkyMaterial[c.sky]);
        EXPECT_EQ(zoning->GetBleacherFromLevel(c.level), &zoning->m_bleachers[c.stand]);
        ASSERT_TRUE(zoning->m_currentBleacher);
        // The stand in the scene is an instance of the prefab, a different object, so the two are
        // matched by name.
        EXPECT_EQ(zoning->m_currentBleacher->gameObject().name(),
                  zoning->m_bleachers[c.stand].prefab.name());
        EXPECT_EQ(zoning->m_currentBleacher->transform().parent(), &zoning->transform());
    }
    EXPECT_NE(zoning->m_allZoningDatas[0].GroundMaterial->color(),
              zoning->m_allZoningDatas[1].GroundMaterial->color());
}

TEST_F(CameraZoningTest, ZoningOffLeavesSkyAndStandAlone) {
    gm->level = 4;
    zoning->RestartForGame();
    Bleacher* stand = zoning->m_currentBleacher.get();
    auto sky = zoning->m_skyRender->sharedMaterial();
    RemoteConfigLoader::RemoteSettings().zoningSystem = false;
    // With zoning on, going from level 4 to 9 would change both: the sky from 1 to 0 and the stand
    // from 1 to 0. Unchanged values therefore show that the switch was obeyed.
    gm->level = 9;
    zoning->RestartForGame();
    scene.Step(kFrame);
    EXPECT_EQ(zoning->m_currentBleacher.get(), stand);
    EXPECT_EQ(zoning->m_skyRender->sharedMaterial(), sky);
}

TEST_F(CameraZoningTest, SupportersCheerOnAWinOnlyAndOnlyOnTheCurrentStand) {
    zoning->RestartForGame();
    // The reference turns false once its object is destroyed, which is how the replacement is seen
    // after the next frame.
    engine::Ref<Bleacher> old = zoning->m_currentBleacher;
    zoning->RestartForGame();  // replaced even at the same level
    scene.Step(kFrame);
    EXPECT_FALSE(old) << "the replaced stand is destroyed";
    Bleacher& stand = *zoning->m_currentBleacher;
    ASSERT_FALSE(stand.m_supportersAnimators.empty());
    ASSERT_TRUE(stand.m_fxConfetis);
    auto cheering = [&] {
        int n = 0;
        for (auto& a : stand.m_supportersAnimators) n += a->enabled() ? 1 : 0;
        return n;
    };
    SupporterAnimator& fan = *stand.m_supportersAnimators[1];
    // Taken while the supporter is still, as the reference for the checks after a loss and after
    // the cheering stops.
    const Vector3 rest = fan.transform().localPosition();
    EXPECT_EQ(cheering(), 0) << "still until a win";

    ASSERT_TRUE(gm->OnCompleteLevel);
    gm->OnCompleteLevel(false);
    scene.StepSeconds(0.3f, kFrame);
    EXPECT_EQ(cheering(), 0);
    EXPECT_FALSE(stand.m_fxConfetis->isPlaying());
    ExpectNear(fan.transform().localPosition(), rest, "a loss leaves them still");

    gm->OnCompleteLevel(true);
    // A short step, so the supporter is caught above its rest height while the cheering plays.
    scene.StepSeconds(0.1f, kFrame);
    EXPECT_EQ(cheering(), static_cast<int>(stand.m_supportersAnimators.size()));
    EXPECT_TRUE(stand.m_fxConfetis->isPlaying());
    EXPECT_GT(fan.transform().localPosition().y, rest.y);

    // A loss right after a win stills the supporters inside the call: no frame is stepped before
    // the checks, and the supporter must be back at its rest position.
    gm->OnCompleteLevel(false);
    EXPECT_EQ(cheering(), 0);
    ExpectNear(fan.transform().localPosition(), rest, "back in place when stilled");
}

TEST(LoadingScreenTest, WaitsThenLoadsTheGameSceneWhileTheLabelPulses) {
    engine::Scene scene;
    // The builder's only object is GameRoot, so finding it by name shows that scene 3 has been
    // loaded.
    scene.RegisterScene(3, "Game", [](engine::Scene& s) { s.CreateGameObject("GameRoot"); });
    auto& canvas = engine::ui::Canvas::Create(scene, "Canvas");
    auto& rt = engine::ui::RectTransform::Create(scene, "Loading",
                                                 canvas.GetComponent<engine::ui::RectTransform>());
    auto& label = rt.gameObject().AddComponent<engine::ui::Text>();
    auto& loading =
        scene.CreateGameObject("LoadingScreenManager").AddComponent<LoadingScreenManager>();
    loading.sceneIndex = 3;
    // The wait ends between the later checks: at 1.6 s the game scene must still be missing, and
    // at 1.9 s it must be there.
    loading.waitTime = 1.8f;
    loading.loadingText = &label;

    scene.StepSeconds(1.0f, kFrame);
    EXPECT_LT(label.color().a, 0.1f) << "faded out over the first second";
    scene.StepSeconds(0.6f, kFrame);
    EXPECT_EQ(scene.Find("GameRoot"), nullptr) << "still waiting";
    // The label is at its faintest around 1.0 s and is then 0.6 s into its way back, so the alpha
    // has clearly risen again.
    EXPECT_GT(label.color().a, 0.2f) << "and fading back in";
    scene.StepSeconds(0.3f, kFrame);
    EXPECT_NE(scene.Find("GameRoot"), nullptr);
    EXPECT_EQ(scene.activeSceneIndex(), 3);
}

}  // namespace
}  // namespace game
