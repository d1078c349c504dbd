/*
 * Writes a translated string into a label. Enabling the component runs Apply, which gets the label
 * from Label(), has GetFormatedText() refresh the font and build the string, then passes it to
 * whichever of the two label kinds was found. Saving goes through the same text routine, after the
 * ID list and the label are refreshed.
 */
#include "game/presentation/LocalizerTMP.h"

#include <optional>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Text.h"
#include "game/presentation/CompositeFormat.h"
#include "game/presentation/LocManager.h"

namespace game {

namespace {

engine::Component* LabelOn(const engine::GameObject& go) {
    // A ui::Text wins over a TextMesh when the object has both.
    if (auto* text = go.GetComponent<engine::ui::Text>()) return text;
    return go.GetComponent<engine::TextMesh>();
}

}  // namespace

void LocalizerTMP::OnEnable() {
    Apply();
}

engine::Component* LocalizerTMP::Label() {
    if (!text) text = LabelOn(gameObject());
    return text.get();
}

void LocalizerTMP::Apply() {
    engine::Component* label = Label();
    auto* uiText = dynamic_cast<engine::ui::Text*>(label);
    auto* mesh = dynamic_cast<engine::TextMesh*>(label);
    if (!uiText && !mesh) {
        engine::Log::Warning("LocalizerTMP on " + gameObject().name() + " (\"" + locId +
                             "\"): no ui::Text or TextMesh to localise");
        return;
    }
    if (uiText)
        uiText->SetText(GetFormatedText());
    else
        mesh->SetText(GetFormatedText());
}

std::string LocalizerTMP::GetFormatedText() {
    engine::Component* label = Label();
    LocManager::UpdateTMP(dynamic_cast<engine::ui::Text*>(label));
    LocManager::UpdateTMP(dynamic_cast<engine::TextMesh*>(label));
    // Preffix and suffix are joined before formatting, so placeholders in them are filled too:
    // suffix " {0}" with replaces {"5"} ends in " 5".
    std::string s = preffix + LocManager::Get(locId) + suffix;
    if (replaces.empty()) return s;
    std::string error;
    std::optional<std::string> formatted = FormatComposite(s, replaces, &error);
    if (formatted) return std::move(*formatted);
    engine::Log::Warning("LocalizerTMP on " + gameObject().name() + " (\"" + locId +
                         "\"): bad format \"" + s + "\": " + error + "; shown unformatted");
    return s;
}

void LocalizerTMP::OnBeforeSerialize() {
    locEntriesIDs.clear();
    for (const auto& row : LocManager::locData().locEntries) locEntriesIDs.push_back(row.ID);
    // Set before the next line, since GetFormatedText() works on the label held in `text`.
    text = LabelOn(gameObject());
    translation = GetFormatedText();
}

}  // namespace game
