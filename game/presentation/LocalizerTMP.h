#pragma once
// Keeps a label translated: each time it is enabled, the label (a ui::Text or a TextMesh) takes
// the language's font and the text preffix + Get(locId) + suffix, formatted with `replaces` as
// the arguments {0}, {1}... when there are any. Set the fields before the component is
// enabled (inside a build batch), or call Apply() after changing them.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class LocalizerTMP : public engine::Behaviour {
public:
    // The label: a ui::Text or a TextMesh. Unset, the first of those on this object is taken.
    engine::Ref<engine::Component> text;
    std::string locId;
    // The last formatted text, for inspection.
    std::string translation;
    std::string preffix;
    std::string suffix;
    // Format arguments; none: the text is used as it is, braces and all.
    std::vector<std::string> replaces;
    // Every text ID of the table, in table order, for a pick list; filled by OnBeforeSerialize.
    std::vector<std::string> locEntriesIDs;

    void OnEnable() override;

    // Puts GetFormatedText() into the label. Without a label it logs and does nothing.
    void Apply();
    // Refreshes the label's font, then builds the text. A malformed format is logged and the
    // text is given unformatted.
    std::string GetFormatedText();
    // What saving the component refreshes: the ID list, the label on this object and the
    // translation.
    void OnBeforeSerialize();

private:
    // The label the text goes to, looked up on this object when `text` is unset.
    engine::Component* Label();
};

}  // namespace game
