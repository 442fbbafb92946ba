#include "flow/window_icon.h"

#include <algorithm>
#include <memory>
#include <string>

#include "board/board.h"
#include "display/layout.h"
#include "display/painter.h"
#include "game/game.h"
#include "game/palette.h"
#include "platform/platform.h"
#include "screens/title.h"

namespace pipelink {

namespace {

// A machine that only draws: enough for the renderer, which needs no clock,
// no keyboard and no speaker.
class Easel : public Platform {
 public:
  Graphics& Gfx() override { return gfx_; }
  int InitGraph() override { return 0; }
  std::string GraphErrorMsg(int) override { return {}; }
  void CloseGraph() override {}
  bool KeyPressed() override { return false; }
  std::uint8_t ReadKey() override { return 0; }
  void Delay(int) override {}
  TimeOfDay GetTime() override { return {}; }
  void Sound(int) override {}
  void NoSound() override {}
  std::uint64_t RandomizeSeed() override { return 0; }
  void ConsoleLine(std::string_view) override {}

 private:
  Graphics gfx_;
};

// Where the title's swell leaves its board: cells of 37 pixels, the board
// centred across and 12 pixels below the play area's top.
constexpr std::int16_t kTitleCellSize = 37;
constexpr std::int16_t kTitleOriginY = 12;

}  // namespace

std::vector<std::uint32_t> TitleLetterPicture() {
  auto sys = std::make_unique<Easel>();
  auto game = std::make_unique<Game>(*sys);
  Game& g = *game;
  // The registers as the title's last loop has them: the level palette, the
  // red ramp of the start, the yellow one of the title.
  SetLevelPalette(g);
  SetRedRamp(g);
  SetYellowRamp(g);
  ResetLayout(g);
  UsePlayViewport(g);
  g.View.HighlightMovable = false;
  g.View.PipeInsetPercent = kTitlePipeInsetPercent;
  g.View.CellSize = kTitleCellSize;
  PlaceTitlePicture(g.TitleBoard);
  FitBoardView(g, g.TitleBoard, CellSizeChoice::Keep);
  g.View.BoardOriginY = kTitleOriginY;
  PaintBoard(g, g.TitleBoard, Reveal::AtOnce, EndPipes::Omitted);

  std::vector<std::uint32_t> screen(Graphics::kWidth * Graphics::kHeight);
  g.Gfx.ToRgb(screen.data());
  std::vector<std::uint32_t> square;
  square.reserve(kIconSquare * kIconSquare);
  for (int y = kIconSquareTop; y < kIconSquareTop + kIconSquare; ++y)
    for (int x = kIconSquareLeft; x < kIconSquareLeft + kIconSquare; ++x)
      square.push_back(screen[y * Graphics::kWidth + x]);
  return square;
}

std::vector<std::uint32_t> WindowIcon(int size) {
  const std::vector<std::uint32_t> square = TitleLetterPicture();
  // Measured in 1/(size * kIconSquare) of the square's side, a source pixel
  // spans size units and an icon pixel kIconSquare.
  auto overlap = [&](int icon, int source) {
    const int from = std::max(icon * kIconSquare, source * size);
    const int to = std::min((icon + 1) * kIconSquare, (source + 1) * size);
    return std::max(0, to - from);
  };
  std::vector<std::uint32_t> icon(static_cast<std::size_t>(size) * size);
  const std::int64_t whole = std::int64_t{kIconSquare} * kIconSquare;
  for (int iy = 0; iy < size; ++iy) {
    for (int ix = 0; ix < size; ++ix) {
      std::int64_t sum[3] = {0, 0, 0};
      for (int sy = iy * kIconSquare / size; sy < kIconSquare && sy * size < (iy + 1) * kIconSquare; ++sy) {
        const int wy = overlap(iy, sy);
        for (int sx = ix * kIconSquare / size; sx < kIconSquare && sx * size < (ix + 1) * kIconSquare; ++sx) {
          const std::int64_t w = std::int64_t{wy} * overlap(ix, sx);
          const std::uint32_t c = square[static_cast<std::size_t>(sy) * kIconSquare + sx];
          for (int k = 0; k < 3; ++k) sum[k] += w * ((c >> (16 - 8 * k)) & 0xff);
        }
      }
      std::uint32_t c = 0;
      for (int k = 0; k < 3; ++k) c = (c << 8) | static_cast<std::uint32_t>((sum[k] + whole / 2) / whole);
      icon[static_cast<std::size_t>(iy) * size + ix] = c;
    }
  }
  return icon;
}

}  // namespace pipelink
