// pipelink-replay --watch: a recording (a .pipelink file or a watch link)
// run again in virtual time on the machine core it was made on, its end
// checked against what the recording says.
#pragma once

#include <cstdint>
#include <iosfwd>

namespace pipelink {

struct ReplayOptions;

// Exit codes as the tool's: 0 the end matches, 1 it does not (or the run
// failed), 2 the recording cannot be read.
int RunWatch(const ReplayOptions& o, std::ostream& out, std::ostream& err);

}  // namespace pipelink
