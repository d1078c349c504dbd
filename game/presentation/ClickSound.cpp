/*
 * Hooks a one-shot sound to the button on the same object in Awake and unhooks it in OnDestroy.
 * The sound switch is read at each press, so a change counts from the next click; without a
 * GameManager the click still sounds.
 */
#include "game/presentation/ClickSound.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "game/match/GameManager.h"

namespace game {

void ClickSound::Awake() {
    auto* button = GetComponent<engine::ui::Button>();
    if (!button) return;
    engine::Ref<ClickSound> self(this);
    m_token = button->onClick.Add([self] {
        if (!self) return;
        const auto* gm = GameManager::instance().get();
        if (gm && !gm->soundActived) return;
        auto* source = self->GetComponent<engine::AudioSource>();
        // Added on the first press when the object has no source; later presses find it again.
        if (!source) source = &self->gameObject().AddComponent<engine::AudioSource>();
        source->PlayOneShot(self->scene().GetSystem<engine::AudioSystem>().GetClip("click"),
                            self->volume);
    });
}

void ClickSound::OnDestroy() {
    if (auto* button = GetComponent<engine::ui::Button>(); button && m_token)
        button->onClick.Remove(m_token);
}

}  // namespace game
