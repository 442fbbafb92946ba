// What the page's address asks for: ?seed=N, ?daily[=DATE], ?instant-drawing,
// ?skip-intro.
// The words sharing sites add to an address they pass on (utm_source, fbclid
// and their kind) are no concern of the game's and pass unsaid. Pure, so it
// builds and is checked without a browser.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "flow/options.h"
#include "platform/calendar.h"

namespace pipelink {

struct AddressReading {
  // What the page asks of the game, as a command line would ask it.
  CommandLine asked;
  // One note for each part of the address the page did not take, naming it
  // as it stands in the address, quoted as the programs quote what was typed.
  std::vector<std::string> notes;
};

// All the notes as the one line the page shows: the note itself when there
// is one, otherwise how many words were not understood and the first few
// notes. Empty without notes.
std::string NotesLine(const std::vector<std::string>& notes);

// query is the address's search part (location.search), with or without its
// '?'. Its parts are read as a browser reads a form's: split at '&', '+' is a
// blank, %XY a byte. The first ?seed counts; its value is read as --seed's.
// A flag's value is read as on the command line: none (or empty) is on, 0,
// no and false are off, and anything else is refused, the flag left off.
// ?daily plays the day's boards (flow/daily.h): those of ?daily=DATE, or of
// today when no date is given or the date is refused (with a note), today
// being the device's local date, nullopt when that has no boards. ?daily
// chooses the boards over ?seed.
AddressReading ReadAddress(std::string_view query, std::optional<CivilDate> today = std::nullopt);

}  // namespace pipelink
