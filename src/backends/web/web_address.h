// What the page's address asks for: ?seed=N, ?instant-drawing, ?skip-intro.
// Pure, so it builds and is checked without a browser.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "flow/options.h"

namespace pipelink {

struct AddressReading {
  // What the page asks of the game, as a command line would ask it.
  CommandLine asked;
  // One line for each part of the address the page did not take, naming it
  // as it stands in the address, quoted as the programs quote what was typed.
  std::vector<std::string> notes;
};

// query is the address's search part (location.search), with or without its
// '?'. Its parts are read as a browser reads a form's: split at '&', '+' is a
// blank, %XY a byte. The first ?seed counts; its value is read as --seed's.
AddressReading ReadAddress(std::string_view query);

}  // namespace pipelink
