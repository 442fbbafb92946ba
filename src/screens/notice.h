// The author's letter after the title, and the closing screen.
#pragma once

#include <string_view>

namespace pipelink {

struct Game;

void ShowNotice(Game& g);
void ShowClosing(Game& g);
void ClosingLine(Game& g, int Colour, int Row, int Offset, std::string_view Text);

}  // namespace pipelink
