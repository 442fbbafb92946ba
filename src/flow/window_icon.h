// The window's icon: the title's pipe letter P, drawn by the game's own
// renderer as the title shows it, so that it is the picture the package's
// icons are made from (scripts/make-icons.sh) without an image library.
#pragma once

#include <cstdint>
#include <vector>

namespace pipelink {

// The square of the title screen the package's icons are cut from.
inline constexpr int kIconSquare = 160;
inline constexpr int kIconSquareLeft = 54;
inline constexpr int kIconSquareTop = 70;

// That square as the title's last loop shows it, row by row, 0x00RRGGBB.
std::vector<std::uint32_t> TitleLetterPicture();

// The square shrunk to size x size, each pixel the average of what it covers.
std::vector<std::uint32_t> WindowIcon(int size);

}  // namespace pipelink
