#include "game/framework/BinaryPrefsSaver.h"

#include "game/framework/BinaryPrefs.h"

namespace Tavory::Data {

void BinaryPrefsSaver::OnApplicationFocus(bool hasFocus) {
    BinaryPrefs::OnApplicationFocus(hasFocus);
}

// Quitting may come without a focus loss first (a signal, a closed window).
void BinaryPrefsSaver::OnApplicationQuit() {
    BinaryPrefs::OnApplicationFocus(false);
}

}  // namespace Tavory::Data
