#include "game/state_digest.h"

#include <type_traits>

#include "game/game.h"
#include "platform/numeric.h"

namespace pipelink {

namespace {

// FNV-1a over the values, each widened to 64 bits first so that the digest
// does not hang on a field's width or a struct's padding.
class Digest {
 public:
  template <typename T>
  Digest& operator<<(T v) {
    std::uint64_t bits;
    if constexpr (std::is_floating_point_v<T>)
      bits = BitCast<std::uint64_t>(static_cast<double>(v));
    else
      bits = static_cast<std::uint64_t>(static_cast<std::int64_t>(v));
    for (int i = 0; i < 8; ++i) {
      h_ ^= (bits >> (8 * i)) & 0xff;
      h_ *= 0x100000001b3ULL;
    }
    return *this;
  }
  std::uint64_t Value() const { return h_; }

 private:
  std::uint64_t h_ = 0xcbf29ce484222325ULL;
};

}  // namespace

std::uint64_t StateDigest(const Game& g) {
  Digest d;
  d << static_cast<int>(g.Flow.CurrentPhase) << g.Flow.LevelsStarted << g.Flow.QuitRequested;
  d << g.Sound.SoundOn;
  const auto& c = g.Clock;
  d << c.TimeLeft << c.Overtime << c.BlackoutDone << c.Solved << c.LevelLost << c.PrevPlayLeft
    << c.PrevPlayTop;
  d << g.Cursor.CursorX << g.Cursor.CursorY << g.Cursor.PrevCursorX << g.Cursor.PrevCursorY;
  const auto& l = g.Layout;
  d << l.PlayTop << l.PlayBottom << l.PlayLeft << l.PlayRight;
  const auto& v = g.View;
  d << v.CellSize << v.BoardOriginX << v.BoardOriginY << v.ScrollX << v.ScrollY << v.HalfShiftX
    << v.HalfShiftY << v.ChannelNear << v.ChannelFar << v.PipeInsetPercent << v.LevelCellSize
    << v.HighlightMovable;
  d << g.Drag.UnscrolledX << g.Drag.UnscrolledY;
  // Copies: drawing the next number is the only way to read a stream's state.
  Rng boards = g.BoardRandom, effects = g.EffectsRandom;
  d << boards.Next() << effects.Next();
  const Board& b = g.CurrentBoard;
  d << b.Width << b.Height << b.Transposed << b.EntryX << b.EntryY << b.ExitX << b.ExitY << b.TimeRate;
  for (int x = 0; x <= b.Width + 1 && x < Board::kCells; ++x)
    for (int y = 0; y <= b.Height + 1 && y < Board::kCells; ++y) {
      const Cell& cell = b.At(x, y);
      d << cell.Shown << cell.Kind << cell.Lit << cell.LinkId;
    }
  return d.Value();
}

}  // namespace pipelink
