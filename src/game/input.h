// Keys and pointer gestures together, where the game takes either.
#pragma once

namespace pipelink {

struct Game;

// A key waits, or a click or tap: what ends the title, the letter and the
// closing screen. Gestures that are no press (the wheel, a drag, a pinch)
// are dropped on the way.
bool KeyOrPressWaiting(Game& g);

// Takes a gesture waiting, or else a key, waiting for one when none waits.
void TakeKeyOrGesture(Game& g);

// Drops every gesture waiting.
void DropGestures(Game& g);

}  // namespace pipelink
