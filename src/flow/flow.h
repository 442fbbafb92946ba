// The spine of the game: start-up, title and notice, the level loop, the
// closing screen.
#pragma once

#include <functional>

namespace pipelink {

class Platform;
struct Game;
struct Board;
struct GenerationCounts;
class GameRecorder;

// Starts graphics; on failure prints one console line and ends the program
// with exit code 1.
void StartGraphics(Game& g);

// Skipped: the first level follows the graphics' start at once, as if the
// title and the letter had been watched to their end. The boards are the same
// either way.
enum class Intro { Shown, Skipped };
// levels_over, when given, runs once the level loop is left by Esc, before
// the closing screen.
void RunGame(Game& g, Intro intro = Intro::Shown, const std::function<void()>& levels_over = {});

// Told of a finished game, for the player's records: one whose level loop
// was left by Esc (closing: the closing screen follows), or that was ended at
// once during a level (the window closed); never one that had not reached a
// level.
using GameFinished = std::function<void(const Game&, bool closing)>;

// A program's whole game on sys: its exit code, the one an end at once
// carried, or 0 after the closing screen.
// recorder, when given, watches the game and saves it at its end, or at an
// end at once. A recording played back that goes another way than the game
// ends the program with a console line and exit code 1. finished, when
// given, is told of the finished game.
int PlayGame(Platform& sys, Intro intro, GameRecorder* recorder = nullptr, const GameFinished& finished = {});

// A new level's board in b, as the level loop makes it: the view back to no
// scroll, the board generated from the boards' stream in the orientation
// b.Transposed gives, the view fitted to it and the cursor on the entry.
// counts, when given, says what the generator went through.
void GenerateLevel(Game& g, Board& b, GenerationCounts* counts = nullptr);

}  // namespace pipelink
