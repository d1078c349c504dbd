/*
 * Writes the fabric's database at once with the pause options, and does nothing while it is absent
 * or not initialised.
 */
#include "game/framework/ProgressSave.h"

#include "game/framework/Database.h"
#include "game/framework/Fabric.h"
#include "game/framework/FabricTailor.h"

namespace Tavory::Data {

void SaveProgressNow() {
    if (Database* database = Pattern::FabricFacade::fabric().database();
        database && database->isInit())
        database->Write(Pattern::FabricTailor::kPauseWriteOptions);
}

}  // namespace Tavory::Data
