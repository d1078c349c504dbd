#pragma once
// Saves the database's progress lists now, for changes a crash must not lose (a purchase, a
// repaired selection). Nothing before the framework has booted.
namespace Tavory::Data {

void SaveProgressNow();

}  // namespace Tavory::Data
