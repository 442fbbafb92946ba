// The files one run reads and writes, kept apart: no output may replace the
// key script, another output or what standard output already writes to.
#pragma once

#include <string>

#include "replay.h"

namespace pipelink {

// False, with the error, when an output that is replaced whole is the same
// file as the key script, as another output or as standard output, by name
// or (for files that are there) by device and inode, links followed. Outputs
// written straight through ("-", /dev/stdout, a device, a FIFO) may share
// one place: they land there one after another, in the order of the run.
// Nothing is written.
bool RunFilesApart(const ReplayOptions& options, std::string& error);

}  // namespace pipelink
