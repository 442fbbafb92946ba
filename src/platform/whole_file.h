// Files the programs read and write whole: a recording. A file written is
// never seen half-written: the bytes go to a new file beside it, reach the
// disk, and the new file is renamed over the old one, so that a program
// killed at any moment leaves the old file or the new one. A symbolic link
// is followed and its target replaced; anything that is not a regular file
// (a folder, a device) is refused.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace pipelink {

bool WriteWholeFile(const std::string& path, std::string_view bytes, std::string& error);

// The whole file, at most limit bytes; a folder, a file that cannot be read
// or a longer one is an error, which names the file by kind ("key script")
// when one is given.
bool ReadWholeFile(const std::string& path, std::size_t limit, std::string& bytes, std::string& error,
                   std::string_view kind = {});

}  // namespace pipelink
