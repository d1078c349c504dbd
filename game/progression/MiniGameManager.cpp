/*
 * Swings a needle back and forth across an arc and turns the spot where it stops into a multiplier
 * for the level's coins. RestartForGame starts the swing, and each finished leg starts the next
 * one in the opposite direction. GameButtonClicked stops the needle and requests the video.
 * GainMultiplied later reads the stopped percentRotation, so nothing may move the needle in
 * between. The button text and the payout both go through SectorUnderNeedle, which keeps the
 * promised multiplier equal to the one paid.
 */
#include "game/progression/MiniGameManager.h"

#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Math.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Button.h"
#include "game/match/GameManager.h"
#include "game/match/MenuManager.h"
#include "game/match/PrefAndConst.h"
#include "game/match/RemoteConfigLoader.h"
#include "game/presentation/LocKeys.h"
#include "game/presentation/LocManager.h"
#include "game/presentation/UiToggles.h"
#include "game/services/TavoryManager.h"
#include "sdk/Sdk.h"

namespace game {

namespace {

using toggles::SetParentShown;
using toggles::SetShown;
constexpr auto OnClick = toggles::Bind;

// Yields 0 without a game manager or its preferences, so the gain formulas below collapse to 0
// instead of failing.
int WinGains() {
    auto* gm = GameManager::instance().get();
    return gm && gm->prefScript ? gm->prefScript->winGains : 0;
}

// The bonus level's base gain, in single precision.
float BonusBase(int winGains, int collected) {
    // Left unrounded on purpose: callers multiply first and round up last. With a percentage of
    // 0.25, 10 win gains and 3 collected the base is 7.5.
    return RemoteConfigLoader::RemoteBonusLevel().percentWinCoinValue *
           static_cast<float>(winGains) * static_cast<float>(collected);
}

}  // namespace

void MiniGameManager::SetListeners() {
    // The manager is looked up at the press, not captured here, so a press without one does
    // nothing.
    auto backToMain = [] {
        if (auto* gm = GameManager::instance().get()) gm->ReturnToMainMenuAndRestartGame();
    };
    OnClick(continueButton, backToMain);
    OnClick(afterMiniGameButton, backToMain);
    if (miniGameButton) OnClick(miniGameButton, [this] { GameButtonClicked(); });
}

void MiniGameManager::Initialisation() {
    SetListeners();
    RestartForGame();
    sdk::Sdk::Get(scene()).RewardedVideoButtonShown(kPlacement);
    gameObject().SetActive(true);
}

// Resets the count-up but not multi. A stale multiplier cannot show, because GetGains scales it by
// percentGainText, which is 0 here.
void MiniGameManager::RestartForGame() {
    SetParentShown(continueButton, false);
    percentGainText = 0;
    SetShown(m_NoThanksButton, true);
    const bool ready = sdk::Sdk::Get(scene()).IsRewardedVideoAvailable(true);
    if (ready && arrowParent && miniGameButton && barParent && miniGameButtonParent) {
        percentRotation = 0;
        gamePlayed = false;
        sens = 1;
        // The first leg covers half the arc, so it gets half the time to keep the speed even. With
        // tweenTimeGame 2, 0 to +1 takes 1 s and +1 to -1 takes 2 s.
        RotationTween(menu ? menu->tweenTimeGame * 0.5f : 0.5f);  // centre to one end
        // Must be above 0, since Update ignores a timer at or below it. The value is so small that
        // about one frame with the win menu open brings up the continue button.
        timerShowNoThanks = 0.0001f;
        SetShown(afterMiniGameButtonParent, false);
        SetShown(miniGameButtonParent, true);
        SetShown(barParent, true);
        SetShown(arrowParent, true);
    } else {
        SetParentShown(continueButton, false);
        SetShown(afterMiniGameButtonParent, true);
        SetShown(miniGameButtonParent, false);
        SetShown(barParent, false);
        SetShown(arrowParent, false);
        // Long enough that Update does not bring up the continue button in practice; the
        // after-game button group is the way on here.
        timerShowNoThanks = 3600;
    }
    ActualizeRotation();
    ActualizeGainText();
}

void MiniGameManager::RotationTween(float time) {
    auto& tweens = scene().GetSystem<engine::Tweens>();
    // Stopping the previous leg by id keeps a single tween writing percentRotation, even when
    // RestartForGame interrupts a swing.
    tweens.Kill(kRotationTweenId);
    tweens
        .To([this] { return percentRotation; }, [this](float v) { percentRotation = v; },
            static_cast<float>(sens), time)
        .SetEase(engine::Ease::Linear)
        .SetId(kRotationTweenId)
        .SetLink(gameObject())
        .OnUpdate([this] { ActualizeRotation(); })
        .OnComplete([this] { RotationTweenFinished(); });
}

void MiniGameManager::RotationTweenFinished() {
    // The flip has to come before the new tween, which takes its target from sens: after reaching
    // +1 the next leg runs to -1.
    sens = -sens;
    RotationTween(menu ? menu->tweenTimeGame : 1.0f);
}

void MiniGameManager::ActualizeRotation() {
    if (!arrowParent) return;
    const float maxAngle = menu ? menu->maxAngle : 0.0f;
    // percentRotation is a signed fraction, so -0.5 with a maxAngle of 60 turns the needle to -30
    // degrees.
    arrowParent->transform().SetLocalEulerAngles({0, 0, percentRotation * maxAngle});
    if (!miniGameButtonText) return;
    // The wheel button says what pressing now would win.
    const AngleAndGain* sector = SectorUnderNeedle();
    const int gain = sector ? sector->gain : kCentreGain;
    // Runs on each tween update, so the text is rebuilt only when the gain or the translated word
    // changes. m_shownLanguage holds that word itself, not a language code.
    if (gain == m_shownGain && m_shownLanguage == LocManager::Get(LocKeys::kGenericClaim)) return;
    m_shownGain = gain;
    m_shownLanguage = LocManager::Get(LocKeys::kGenericClaim);
    LocManager::UpdateTMP(*miniGameButtonText);
    miniGameButtonText->SetText(m_shownLanguage + " X" + std::to_string(gain) + "!");
}

void MiniGameManager::Update() {
    // The countdown stands still while the win menu is hidden and stops for good once the wheel
    // has been played.
    if (!WinMenuShown() || gamePlayed || timerShowNoThanks <= 0) return;
    timerShowNoThanks -= time().deltaTime();
    // Happens once per restart: the timer is now at or below 0, and the guard above returns from
    // the next frame on.
    if (timerShowNoThanks <= 0) SetParentShown(continueButton, true);
}

bool MiniGameManager::WinMenuShown() const {
    return menu && menu->winMenu && menu->winMenu->activeInHierarchy();
}

void MiniGameManager::GameButtonClicked() {
    scene().GetSystem<engine::Tweens>().Kill(kRotationTweenId);
    TavoryManager::RewardedVideo(RewardedType::MultiplyGain);
    SetShown(afterMiniGameButtonParent, true);
    SetShown(miniGameButtonParent, false);
    SetShown(m_NoThanksButton, false);
    // Stops the countdown in Update, which would otherwise still bring up the continue button.
    gamePlayed = true;
}

const AngleAndGain* MiniGameManager::SectorUnderNeedle() const {
    if (!menu) return nullptr;
    // Thresholds are fractions of the half arc, not degrees, and both sides share them. The first
    // match wins, so angleLimits must run from the largest threshold down. With 0.8, 0.5 and 0.2,
    // a needle at -0.6 fails 0.8 and gets the 0.5 entry. The test is strict, so exactly 0.5 falls
    // through to 0.2.
    const float at = std::fabs(percentRotation);
    for (const AngleAndGain& entry : menu->angleLimits)
        if (entry.angle < at) return &entry;
    return nullptr;
}

int MiniGameManager::DetermineMultiplier() {
    if (const AngleAndGain* sector = SectorUnderNeedle()) {
        const AngleAndGain& entry = *sector;
        // The sector ignores the side, so the sign decides which of its two labels pulses.
        const auto& label = percentRotation < 0 ? entry.rightMultiplier : entry.leftMultiplier;
        if (label) {
            // menu is set here, because SectorUnderNeedle finds no sector without it.
            const float s = menu->tweenScaleValue;
            engine::tween::DOScale(label->transform(), engine::Vector3{s, s, s},
                                   menu->tweenScaleMultiplierTime)
                .SetLoops(-1, engine::LoopType::Yoyo)
                .SetId(kScaleTweenId);
        }
        return entry.gain;
    }
    engine::Log::Info("Not found");
    return kCentreGain;
}

void MiniGameManager::GainMultiplied() {
    multi = DetermineMultiplier();
    auto* gm = GameManager::instance().get();
    const int winGains = WinGains();
    if (gm) {
        if (gm->isBonusLevel) {
            const float base = BonusBase(winGains, gm->collected);
            // Credits only the part above the single gain. Both amounts are rounded up separately
            // so that the sum matches the label: base 7.5 times 3 gives 23 - 8 = 15, and 8 + 15 is
            // the 23 that GetGains ends on.
            gm->ChangeMonay(engine::Mathf::CeilToInt(base * static_cast<float>(multi)) -
                            engine::Mathf::CeilToInt(base));
        } else {
            gm->ChangeMonay(winGains * (multi - 1));
        }
    }
    // multi must already be set, since GetGains moves from the single gain towards the multiplied
    // one as this runs from 0 to 1.
    percentGainText = 0;
    scene()
        .GetSystem<engine::Tweens>()
        .To([this] { return percentGainText; }, [this](float v) { percentGainText = v; }, 1.0f,
            menu ? menu->tweenGainText : 1.0f)
        .SetLink(gameObject())
        .OnUpdate([this] { ActualizeGainText(); });
}

int MiniGameManager::GetGains() const {
    auto* gm = GameManager::instance().get();
    const int winGains = WinGains();
    const int collected = gm ? gm->collected : 1;
    if (gm && gm->isBonusLevel) {
        const float base = BonusBase(winGains, collected);
        // Rounds after interpolating: base 7.5 and multi 3 show 8 at progress 0, 15 at 0.5 and 23
        // at 1.
        return static_cast<int>(
            std::ceil(base + percentGainText * (base * static_cast<float>(multi) - base)));
    }
    const int extra = winGains * (multi - collected);
    return static_cast<int>(
        std::ceil(static_cast<float>(winGains) + percentGainText * static_cast<float>(extra)));
}

void MiniGameManager::ActualizeGainText() {
    if (gainText) gainText->SetText(fmt::format("{}", GetGains()));
}

}  // namespace game
