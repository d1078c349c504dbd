/*
 * Moves a bubble across the field by elapsed time while a chain of tweens moves it up and down,
 * and turns one tap into a burst, a short wait and a video request. Initialisation places the
 * bubble and starts the chain; from then on Update writes x and the tween drives y. Crossing the
 * field and finishing the burst both end in DestroyBubble.
 */
#include "game/presentation/BubbleRV.h"

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "game/match/GameManager.h"
#include "game/match/Level.h"
#include "game/match/LevelManager.h"
#include "game/match/PrefAndConst.h"
#include "game/services/TavoryManager.h"

namespace game {

namespace {
constexpr float kBurstDelay = 0.25f;
constexpr float kRearmSeconds = 0.25f;
}  // namespace

void BubbleRV::Initialisation() {
    timer = 0;
    m_clicked = false;
    transform().SetPosition({xSize, 0, -2});
    Bubbling();
}

void BubbleRV::Bubbling() {
    auto& rng = random();
    const float height = rng.Range(minHeighBubling, maxHeighBubling);
    const float duration = rng.Range(minTimeBubling, maxTimeBubling);
    engine::Ref<BubbleRV> self(this);
    m_bob = engine::tween::DOMoveY(transform(), height, duration);
    // Each leg starts the next with a new random height and duration, so the bobbing goes on until
    // m_bob is killed. The reference is checked because the bubble may be gone by then.
    m_bob.OnComplete([self] {
        if (self) self->Bubbling();
    });
}

void BubbleRV::Update() {
    timer += time().deltaTime();
    auto p = transform().position();
    // Linear in time: with xSize 2.8 and 9 seconds, x is 2.8 at the start, 0 at 4.5 s and -2.8 at
    // 9 s.
    p.x = xSize * (1.0f - 2.0f * timer / timeToCrossScreen);
    transform().SetPosition(p);
    if (timer >= timeToCrossScreen) {
        DestroyBubble();
        return;
    }
    if (!m_clicked && TappedThisFrame()) OnPointerDown();
}

bool BubbleRV::TappedThisFrame() const {
    auto* input = scene().FindSystem<engine::Input>();
    if (!input || !input->GetMouseButtonDown(0)) return false;
    auto* camera = engine::Camera::main(scene());
    if (!camera) return false;
    const auto p = transform().position();
    // The pointer is projected onto the bubble's own z plane, so the distance below is in world
    // units, like tapRadius.
    const auto hit = camera->ScreenToPlanePoint(input->mousePosition(), p.z);
    if (!hit) return false;
    const float dx = hit->x - p.x, dy = hit->y - p.y;
    return dx * dx + dy * dy <= tapRadius * tapRadius;
}

void BubbleRV::OnPointerDown() {
    // One tap is enough: a second call during the burst's wait must not start another sequence.
    if (m_clicked) return;
    m_clicked = true;
    StartSequence(OnButtonClicked());
}

engine::Sequence BubbleRV::OnButtonClicked() {
    if (auto* gm = GameManager::instance().get()) {
        gm->bubbleGameobject.reset();
        engine::Transform* level = gm->levelManager && gm->levelManager->actualLevel
                                       ? &gm->levelManager->actualLevel->transform()
                                       : nullptr;
        if (gm->prefScript && gm->prefScript->bubbleExplosionFx.valid()) {
            auto& fx = scene().Instantiate(gm->prefScript->bubbleExplosionFx, level);
            fx.transform().SetPosition(transform().position());
        }
        gm->firstClickTimer = kRearmSeconds;
    }
    if (transform().childCount() > 0) transform().GetChild(0)->gameObject().SetActive(false);
    co_await engine::Wait(kBurstDelay);
    TavoryManager::RewardedVideo(RewardedType::MassiveMultiplier);
    DestroyBubble();
}

void BubbleRV::DestroyBubble() {
    m_bob.Kill();
    scene().Destroy(&gameObject());
}

// Also covers a bubble destroyed by something other than DestroyBubble, so the tween does not
// outlive it.
void BubbleRV::OnDestroy() {
    m_bob.Kill();
}

}  // namespace game
