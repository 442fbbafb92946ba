// The author's letter after the title, and the closing screen.
#pragma once

#include <span>
#include <string_view>

namespace pipelink {

struct Game;

void ShowNotice(Game& g);
void ShowClosing(Game& g);
void ClosingLine(Game& g, int Colour, int Row, int Offset, std::string_view Text);

// The letter, line by line, in play-viewport coordinates; the header ends
// after the first four lines.
struct NoticeLine {
  int X, Y;
  std::string_view Text;
};
inline constexpr int kNoticeHeaderLines = 4;
std::span<const NoticeLine> NoticeLines();

// The closing screen's lines, in the order they are drawn.
struct ClosingText {
  int Colour, Row, Offset;
  std::string_view Text;
};
std::span<const ClosingText> ClosingTexts();

}  // namespace pipelink
