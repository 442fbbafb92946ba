// The author's letter after the title.
#pragma once

#include <span>
#include <string_view>

namespace pipelink {

struct Game;

void ShowNotice(Game& g);

// The letter, line by line, in play-viewport coordinates; the header ends
// after the first four lines.
struct NoticeLine {
  int X, Y;
  std::string_view Text;
};
inline constexpr int kNoticeHeaderLines = 4;
std::span<const NoticeLine> NoticeLines();

}  // namespace pipelink
