#include "state_dump.h"

#include "game/game.h"

namespace pipelink {

nlohmann::json DumpBoard(const Board& b) {
  nlohmann::json board;
  board["Width"] = b.Width;
  board["Height"] = b.Height;
  board["EntryX"] = b.EntryX;
  board["EntryY"] = b.EntryY;
  board["ExitX"] = b.ExitX;
  board["ExitY"] = b.ExitY;
  board["CentreX"] = b.CentreX;
  board["CentreY"] = b.CentreY;
  board["Area"] = b.Area;
  board["TimeRate"] = b.TimeRate;
  nlohmann::json columns = nlohmann::json::array();
  const int w = std::clamp<int>(b.Width, 0, Board::kCells - 2);
  const int h = std::clamp<int>(b.Height, 0, Board::kCells - 2);
  for (int x = 0; x <= w + 1; ++x) {
    nlohmann::json column = nlohmann::json::array();
    for (int y = 0; y <= h + 1; ++y) {
      const Cell& c = b.At(x, y);
      column.push_back({{"Kind", static_cast<int>(c.Kind)},
                        {"SolutionKind", static_cast<int>(c.SolutionKind)},
                        {"LinkId", c.LinkId},
                        {"Lit", c.Lit},
                        {"OnPath", c.OnPath},
                        {"Shown", c.Shown},
                        {"NextX", c.NextX},
                        {"NextY", c.NextY}});
    }
    columns.push_back(std::move(column));
  }
  board["cells"] = std::move(columns);
  return board;
}

nlohmann::json DumpState(const Game& g, std::int64_t time_ms) {
  nlohmann::json j;
  j["time_ms"] = time_ms;
  j["phase"] = PhaseName(g.Flow.CurrentPhase);
  j["level"] = g.Flow.LevelsStarted;
  j["Transposed"] = g.CurrentBoard.Transposed;
  j["TimeLeft"] = g.Clock.TimeLeft;
  j["Overtime"] = g.Clock.Overtime;
  j["BlackoutDone"] = g.Clock.BlackoutDone;
  j["Solved"] = g.Clock.Solved;
  j["QuitRequested"] = g.Flow.QuitRequested;
  j["SoundOn"] = g.Sound.SoundOn;
  j["HighlightMovable"] = g.View.HighlightMovable;
  j["CursorX"] = g.Cursor.CursorX;
  j["CursorY"] = g.Cursor.CursorY;
  j["PrevCursorX"] = g.Cursor.PrevCursorX;
  j["PrevCursorY"] = g.Cursor.PrevCursorY;
  j["PlayTop"] = g.Layout.PlayTop;
  j["PlayBottom"] = g.Layout.PlayBottom;
  j["PlayLeft"] = g.Layout.PlayLeft;
  j["PlayRight"] = g.Layout.PlayRight;
  j["TimeBarTop"] = g.Layout.TimeBarTop;
  j["TimeBarBottom"] = g.Layout.TimeBarBottom;
  j["TimeBarLeft"] = g.Layout.TimeBarLeft;
  j["TimeBarRight"] = g.Layout.TimeBarRight;
  j["CellSize"] = g.View.CellSize;
  j["BoardOriginX"] = g.View.BoardOriginX;
  j["BoardOriginY"] = g.View.BoardOriginY;
  j["ScrollX"] = g.View.ScrollX;
  j["ScrollY"] = g.View.ScrollY;
  j["HalfShiftX"] = g.View.HalfShiftX;
  j["HalfShiftY"] = g.View.HalfShiftY;
  j["ChannelNear"] = g.View.ChannelNear;
  j["ChannelFar"] = g.View.ChannelFar;
  j["PipeInsetPercent"] = static_cast<int>(g.View.PipeInsetPercent);
  j["LevelCellSize"] = g.View.LevelCellSize;
  nlohmann::json regs = nlohmann::json::array();
  for (int r = 0; r < Graphics::kRegisters; ++r) {
    const Rgb6 c = g.Gfx.Register(r);
    regs.push_back({c.r, c.g, c.b});
  }
  j["registers"] = std::move(regs);
  j["board"] = DumpBoard(g.CurrentBoard);
  return j;
}

}  // namespace pipelink
