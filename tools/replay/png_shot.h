// The screen as the window shows it, as a 640x480 PNG.
#pragma once

#include <string>

#include "platform/graphics.h"

namespace pipelink {

// The PNG file's bytes; empty if the encoder failed.
std::string EncodePng(const Graphics& gfx);

}  // namespace pipelink
