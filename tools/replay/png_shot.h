// The screen as the window shows it, written as a 640x480 PNG.
#pragma once

#include <string>

#include "platform/graphics.h"

namespace pipelink {

// Writes through a temporary file, so a failed write leaves no half file.
bool WritePng(const Graphics& gfx, const std::string& path, std::string& error);

}  // namespace pipelink
