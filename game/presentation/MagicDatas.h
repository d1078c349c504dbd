#pragma once
// The tween record of MagicUIElement and the routines that run one record. A record moves,
// rotates, fades or scales one UI rect on the scene's Tweens, may switch objects on or off at
// its start and end, kills other records of its element when it starts and launches further
// ones when it completes. Records are copied whenever they are launched.
//
// Main thread only. The routines reach the Tweens of the target's scene; a record without the
// target its kind needs is logged and skipped.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenHandle.h"

namespace engine {
class GameObject;
class TextMesh;
namespace ui {
class Image;
class RectTransform;
class Text;
}  // namespace ui
}  // namespace engine

namespace game {

class MagicUIElement;

// The four record lists of an element (MagicUIElement::Categorie).
enum class MagicCategorie : int32_t { Show = 0, Hide = 1, Idle = 2, Event = 3 };
inline constexpr int kMagicCategorieCount = 4;

class MagicDatas {
public:
    enum class MagicType : int32_t { None = 0, Move = 1, Rotate = 2, Fade = 3, Scale = 4 };
    enum class effect : int32_t { None = 0, Active = 1, Delete = 2, Unactive = 3 };

    struct TweenInfos {
        std::string Name;
        bool Unactive = false;
        bool LaunchAtStart = false;
        bool noStartValues = false;
        bool killItselfAtStart = false;
        // Both set by MagicUIElement::Initialisation.
        engine::Ref<MagicUIElement> Manager;
        std::string ID;
        MagicType type = MagicType::None;
        engine::Ref<engine::ui::RectTransform> TargetRectTransform;
        // Anchored positions, canvas units (z unused).
        engine::Vector3 moveStart;
        engine::Vector3 moveEnd;
        // World rotation, Euler degrees.
        engine::Vector3 rotationStart;
        engine::Vector3 rotationEnd;
        engine::RotateMode rotationType = engine::RotateMode::Fast;
        engine::Ref<engine::ui::Image> targetImage;
        engine::Ref<engine::ui::Text> TargetText;
        engine::Ref<engine::TextMesh> TargetTextMesh;
        float FadeStart = 1;
        float FadeEnd = 1;
        engine::Vector3 scaleStart = engine::Vector3::one();
        engine::Vector3 scaleEnd = engine::Vector3::one();
        float duration = 0;    // seconds
        float startDelay = 0;  // seconds
        engine::Ease easeType = engine::kDefaultEase;
        int loopNumber = 1;  // -1: for ever
        engine::LoopType loopType = engine::LoopType::Restart;
        // Pairs (list, index) launched when the tween completes; same lengths.
        std::vector<MagicCategorie> launchCategorieTarget;
        std::vector<int> launchCategorieID;
        // Pairs (list, index) killed when the record is launched; same lengths.
        std::vector<MagicCategorie> killCategorieTarget;
        std::vector<int> killCategorieID;
        effect endEffect = effect::None;
        effect startEffect = effect::None;
        // False: real time, unaffected by the game's time scale.
        bool useTimescale = true;
    };

    static void LaunchMagicTween(TweenInfos record);
    static void MagicDoMove(const TweenInfos& record);
    static void MagicDoRotate(const TweenInfos& record);
    static void MagicDoFade(const TweenInfos& record);
    static void MagicDoScale(const TweenInfos& record);
    // The completion of a record's tween: end effect, then the chained launches.
    static void CheckEndTween(const TweenInfos& record);
    // Null does nothing; Delete destroys at the end of the frame.
    static void CheckEffect(effect what, engine::GameObject* object);

private:
    // Start values (unless noStartValues) and start alphas; false when there is no rect.
    static bool ApplyStart(const TweenInfos& record);
    static void Configure(engine::TweenHandle tween, const TweenInfos& record);
};

// Names as written in data ("Show", "Scale", "Unactive"); "?" outside the enum.
std::string_view MagicCategorieName(MagicCategorie categorie);
std::string_view MagicTypeName(MagicDatas::MagicType type);
std::string_view MagicEffectName(MagicDatas::effect what);

}  // namespace game
