// The closing screen: the dedication and the addresses, while register 4
// walks through random colours until a key is pressed.
#pragma once

#include <span>
#include <string_view>

namespace pipelink {

struct Game;

void ShowClosing(Game& g);

// The closing screen's lines, in the order they are drawn: row Row of 15
// pixels, centred and moved Offset pixels right.
struct ClosingText {
  int Colour, Row, Offset;
  std::string_view Text;
};
std::span<const ClosingText> ClosingTexts();
void ClosingLine(Game& g, const ClosingText& line);

}  // namespace pipelink
