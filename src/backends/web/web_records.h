// The player's records on the page: the window's records (flow/records.h)
// kept as their text in the browser's local storage, and shown in the page's
// Records panel with the bests, the streak and a day's result.
#pragma once

#include <optional>

#include "flow/records.h"
#include "game/game.h"
#include "platform/calendar.h"

namespace pipelink {

// The records kept, in the panel as of today. day, for a page of a day's
// boards, is the day whose result the panel offers (else today's). A stored
// text that does not read is set aside under a name of its own, said in a
// note, and new records begin.
void ShowPageRecords(std::optional<CivilDate> day);

// Reads the records again (another tab may have ended a game meanwhile),
// adds g's, keeps them and shows them, with g's result when it is a day's
// game.
void AddPageRecord(const Game& g, const LocalStamp& started, std::optional<CivilDate> day);

}  // namespace pipelink

// Takes the records text the page holds for an import and adds its games to
// those kept, or refuses it whole; the page is told either way.
// day is the panel's, as the page was handed it (0 for none).
extern "C" void pipelink_records_import(int day);
