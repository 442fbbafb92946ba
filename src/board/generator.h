// Making a level: size, entry and exit, links, the hidden path, and the
// finishing steps that turn it into the board the player starts from.
#pragma once

#include <array>
#include <cstdint>

#include "board/board.h"

namespace pipelink {

class Rng;

// What one GenerateBoard call went through, for the statistics program.
struct GenerationCounts {
  int Restarts = 0;  // paths given up after every attempt, each with a fresh size
  int Attempts = 0;  // attempts of the path that succeeded, 1..kPathAttempts
};

// Lays out a new level on b in the orientation b.Transposed gives, drawing
// every random number from rng in the game's fixed order. The board knows
// nothing of the screen: fitting the view and placing the cursor is the
// caller's.
void GenerateBoard(Rng& rng, Board& b, GenerationCounts* counts = nullptr);

// The steps of GenerateBoard, in the order it runs them.
void ChooseSize(Rng& rng, Board& b);
// On the size already chosen: area, entry and exit, links and
// the path. False when the path could not be laid.
bool LayOutLevel(Rng& rng, Board& b, int* attempts = nullptr);
void ChooseEntryAndExit(Rng& rng, Board& b);
void SeedLinks(Rng& rng, Board& b);
void GrowLinks(Rng& rng, Board& b);
void FinishBoard(Rng& rng, Board& b);

// The hidden path.
inline constexpr int kPathAttempts = 400;
inline constexpr int kWaypoints = 8;
inline constexpr std::int16_t kUsedWaypoint = 1000;

using Waypoints = std::array<CellPos, kWaypoints>;

// One attempt's trail: the cells entered so far, in order, entry first.
struct PathSoFar {
  std::array<CellPos, Board::kCells * Board::kCells> Cells{};
  int Length = 0;
  bool Failed = false;
};

// Attempts until a path is laid; false after kPathAttempts failures. On
// success *attempts (when given) is the number of the attempt that worked.
bool GeneratePath(Rng& rng, Board& b, int* attempts = nullptr);
// One attempt, from drawing the pieces to laying the path pieces.
bool TryPath(Rng& rng, Board& b);
void DrawWaypoints(Rng& rng, const Board& b, Waypoints& w);
// From the entry through the waypoints, in the order ChooseWaypoint takes
// them, to the exit; marks OnPath. False as soon as a walk fails.
bool WalkPath(Rng& rng, Board& b, Waypoints& w, PathSoFar& path);
CellPos ChooseWaypoint(Waypoints& w, CellPos current);
void WalkTo(Rng& rng, Board& b, PathSoFar& path, CellPos from, CellPos to);
// Next links along the trail; the last cell points at the border below the exit.
void LinkChain(Board& b, const PathSoFar& path);
void SetPathKinds(Board& b);

// Finishing.
void WallBorder(Board& b);
void TransposeBoard(Board& b);
void RecordSolution(Board& b);
void ScrambleLinks(Rng& rng, Board& b);

}  // namespace pipelink
