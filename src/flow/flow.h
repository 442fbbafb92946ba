// The spine of the game: start-up, title and notice, the level loop, the
// closing screen.
#pragma once

namespace pipelink {

class Platform;
struct Game;
struct Board;
struct GenerationCounts;

// Starts graphics; on failure prints one console line and ends the program
// with exit code 1.
void StartGraphics(Game& g);

// Skipped: the first level follows the graphics' start at once, as if the
// title and the letter had been watched to their end. The boards are the same
// either way.
enum class Intro { Shown, Skipped };
void RunGame(Game& g, Intro intro = Intro::Shown);

// A new level's board in b, as the level loop makes it: the view back to no
// scroll, the board generated from the boards' stream in the orientation
// b.Transposed gives, the view fitted to it and the cursor on the entry.
// counts, when given, says what the generator went through.
void GenerateLevel(Game& g, Board& b, GenerationCounts* counts = nullptr);

}  // namespace pipelink
