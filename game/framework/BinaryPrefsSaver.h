#pragma once
// Writes the binary preference cache out when the app loses focus and when it quits. One lives
// for the whole run (the loading scene keeps it across scene loads).
#include "engine/core/Component.h"

namespace Tavory::Data {

class BinaryPrefsSaver final : public engine::Behaviour {
public:
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationQuit() override;
};

}  // namespace Tavory::Data
