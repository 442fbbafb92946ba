// The hidden path: a staircase walk from the entry through eight waypoints to
// the exit, retried until it never crosses itself.
#include <cstdlib>

#include "board/generator.h"
#include "platform/numeric.h"
#include "platform/rng.h"

namespace pipelink {

namespace {
int Sign(int v) { return (v > 0) - (v < 0); }

// The side of (x, y) that faces its neighbour (nx, ny).
Side SideFacing(int x, int y, int nx, int ny) {
  if (ny < y) return North;
  if (ny > y) return South;
  if (nx < x) return West;
  return East;
}

// The piece that joins the side the path came in by to the side it leaves by.
// A chain never doubles back, so the two always differ.
PieceKind PathPieceFor(Side previous, Side next) { return KindJoining(previous | next); }
}  // namespace

bool GeneratePath(Rng& rng, Board& b, int* attempts) {
  for (int attempt = 1; attempt <= kPathAttempts; ++attempt) {
    if (TryPath(rng, b)) {
      if (attempts) *attempts = attempt;
      return true;
    }
  }
  return false;
}

bool TryPath(Rng& rng, Board& b) {
  for (int x = 1; x < Board::kCells; ++x)
    for (int y = 1; y < Board::kCells; ++y) {
      Cell& c = b.At(x, y);
      c.OnPath = false;
      c.Kind = RandomKind(rng);
    }

  Waypoints w;
  DrawWaypoints(rng, b, w);
  PathSoFar path;
  if (!WalkPath(rng, b, w, path)) return false;
  LinkChain(b, path);
  SetPathKinds(b);
  return true;
}

bool WalkPath(Rng& rng, Board& b, Waypoints& w, PathSoFar& path) {
  const CellPos entry{b.EntryX, b.EntryY};
  path.Cells[0] = entry;
  path.Length = 1;
  path.Failed = false;
  b.At(entry.X, entry.Y).OnPath = true;

  CellPos current = entry;
  for (int i = 0; i < kWaypoints && !path.Failed; ++i) {
    const CellPos target = ChooseWaypoint(w, current);
    WalkTo(rng, b, path, current, target);
    current = target;
  }
  if (!path.Failed) WalkTo(rng, b, path, current, CellPos{b.ExitX, b.ExitY});
  return !path.Failed;
}

// Waypoints stay out of rows 1 and 2. Each one after the first must differ in
// both column and row from at least one earlier waypoint.
void DrawWaypoints(Rng& rng, const Board& b, Waypoints& w) {
  for (int k = 0; k < kWaypoints; ++k) {
    for (;;) {
      w[k].X = I16(rng.Random(b.Width) + 1);
      w[k].Y = I16(rng.Random(b.Height - 2) + 3);
      if (k == 0) break;
      bool apart = false;
      for (int j = 0; j < k; ++j)
        if (w[j].X != w[k].X && w[j].Y != w[k].Y) apart = true;
      if (apart) break;
    }
  }
}

// The row difference counts signed, so waypoints higher up come first; only
// the first waypoint counts its column difference signed as well.
CellPos ChooseWaypoint(Waypoints& w, CellPos current) {
  int best = 0;
  int bestScore = 0;
  for (int k = 0; k < kWaypoints; ++k) {
    const int dx = w[k].X - current.X;
    const int dy = w[k].Y - current.Y;
    const int score = (k == 0 ? dx : std::abs(dx)) + dy;
    if (k == 0 || score < bestScore) {
      best = k;
      bestScore = score;
    }
  }
  const CellPos chosen = w[best];
  w[best] = CellPos{kUsedWaypoint, kUsedWaypoint};
  return chosen;
}

void WalkTo(Rng& rng, Board& b, PathSoFar& path, CellPos from, CellPos to) {
  int dx = to.X - from.X;
  int dy = to.Y - from.Y;
  CellPos at = from;
  while ((dx != 0 || dy != 0) && !path.Failed) {
    const int step = rng.Random(2);
    if (step == 0 && dx != 0) {
      at.X = I16(at.X + Sign(dx));
      dx -= Sign(dx);
    } else if (step == 1 && dy != 0) {
      at.Y = I16(at.Y + Sign(dy));
      dy -= Sign(dy);
    } else {
      continue;
    }
    Cell& c = b.At(at.X, at.Y);
    if (c.OnPath) {
      path.Failed = true;
    } else {
      c.OnPath = true;
      path.Cells[path.Length++] = at;
    }
  }
}

void LinkChain(Board& b, const PathSoFar& path) {
  for (int i = 0; i + 1 < path.Length; ++i) {
    Cell& c = b.At(path.Cells[i].X, path.Cells[i].Y);
    c.NextX = path.Cells[i + 1].X;
    c.NextY = path.Cells[i + 1].Y;
  }
  const CellPos last = path.Cells[path.Length - 1];
  Cell& exit = b.At(last.X, last.Y);
  exit.NextX = b.ExitX;
  exit.NextY = I16(b.ExitY + 1);
}

void SetPathKinds(Board& b) {
  int prevX = b.EntryX, prevY = b.EntryY - 1;
  int x = b.EntryX, y = b.EntryY;
  for (;;) {
    Cell& c = b.At(x, y);
    c.Kind = PathPieceFor(SideFacing(x, y, prevX, prevY), SideFacing(x, y, c.NextX, c.NextY));
    if (x == b.ExitX && y == b.ExitY) break;
    prevX = x;
    prevY = y;
    x = c.NextX;
    y = c.NextY;
  }
}

}  // namespace pipelink
