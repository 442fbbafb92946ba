// The files one run reads and writes, kept apart: no output may write into
// the key script, another output or what standard output already writes to.
#pragma once

#include <string>

#include "replay.h"

namespace pipelink {

// False, with the error, when the key script, standard output's file and
// the outputs are not each a file of their own: by name or (for files that
// are there) by device and inode, links followed, whether an output is
// replaced whole or written straight through. Only standard output may be
// shared by the outputs that write to it ("-", /dev/stdout): they land there
// one after another, in the order of the run. Pipes, terminals, devices such
// as /dev/null and FIFOs are no file to lose and may be shared by anything.
// Nothing is written.
bool RunFilesApart(const ReplayOptions& options, std::string& error);

}  // namespace pipelink
