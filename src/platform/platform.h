// The machine the game runs on: keyboard, clock, speaker, graphics start and
// stop, console. The game reaches time, input and sound only through this.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/graphics.h"
#include "platform/pointer.h"
#include "platform/rng.h"

namespace pipelink {

struct TimeOfDay {
  int hour = 0, minute = 0, second = 0, hundredths = 0;
};
// The local time of day at a moment of the system clock.
TimeOfDay LocalTimeOfDay(std::chrono::system_clock::time_point at);

// One keystroke: a plain character, or 0 followed by a scan code.
struct Keystroke {
  std::uint8_t first = 0;
  std::uint8_t second = 0;
  bool extended = false;
  static constexpr Keystroke Plain(std::uint8_t c) { return {c, 0, false}; }
  static constexpr Keystroke Extended(std::uint8_t code) { return {0, code, true}; }
  bool operator==(const Keystroke&) const = default;
};

// The PC keyboard buffer: at most 15 keystrokes wait; more are dropped. An
// extended keystroke hands out its two codes one after the other.
class KeyQueue {
 public:
  static constexpr int kCapacity = 15;
  bool Push(Keystroke k);  // false when the key was dropped
  bool Empty() const { return count_ == 0 && !pending_second_; }
  std::uint8_t Pop();  // 0 when empty
  int Count() const { return count_ + (pending_second_ ? 1 : 0); }
  void Clear();

 private:
  std::array<Keystroke, kCapacity> ring_{};
  int head_ = 0, count_ = 0;
  bool pending_second_ = false;
  std::uint8_t second_ = 0;
};

// Thrown through the game to end the program at once (window closed, signal,
// or the graphics failure's Halt). Carries the exit code.
struct ProgramExit {
  int code = 0;
};

// Thrown through the title or the letter, from any of the machine's calls
// while they play, when the player asked to skip them (a control beside the
// picture): the game goes on to the first level as if they had been left
// out from the start.
struct IntroSkipped {};

class Platform {
 public:
  virtual ~Platform() = default;

  virtual Graphics& Gfx() = 0;

  // 0 on success, otherwise a code whose text GraphErrorMsg gives.
  virtual int InitGraph() = 0;
  virtual std::string GraphErrorMsg(int code) = 0;
  virtual void CloseGraph() = 0;

  virtual bool KeyPressed() = 0;
  virtual std::uint8_t ReadKey() = 0;

  // Mouse and touch gestures wait in a queue of their own beside the keys.
  // Neither blocks. A machine without a pointer has none.
  virtual std::optional<PointerCommand> PeekPointer() { return std::nullopt; }
  virtual std::optional<PointerCommand> ReadPointer() { return std::nullopt; }
  // Where a finger held on the screen aims, while one does: lifting it taps
  // there. Not a gesture: looking takes nothing from the queue.
  virtual std::optional<ScreenPixel> PointerAim() { return std::nullopt; }

  // Waits on an absolute schedule (see docs/ARCHITECTURE.md).
  virtual void Delay(int ms) = 0;
  virtual TimeOfDay GetTime() = 0;
  // A promise for the next Delay alone: unless a key or gesture is read,
  // nothing the game draws changes during that wait nor for ms after it
  // ends. A machine on a real clock may then sleep through those passes and
  // run them when the picture can next change; one in virtual time has no
  // use for it.
  virtual void PictureStillFor(int /*ms*/) {}

  virtual void Sound(int hz) = 0;
  virtual void NoSound() = 0;
  // The player switched the game's sound on or off: a machine with a sound
  // device opens it only while sound is on, and then only while a tone is to
  // be heard. Every game starts with it off.
  virtual void SoundSwitched(bool /*on*/) {}
  // The title and the letter start (true) or are over (false): a machine
  // that offers to skip them does so only meanwhile, by throwing
  // IntroSkipped.
  virtual void IntroShowing(bool /*showing*/) {}
  // The game is over and these lines tell the player's records: a machine
  // with room beside the picture shows them there until put away. Nothing of
  // the game depends on it.
  virtual void ShowRecords(const std::vector<std::string>& /*lines*/) {}

  // The seed for Randomize. With a chosen seed (--seed, the page's ?seed; a
  // headless run always has one) the first call hands it out and each later
  // call a value derived from it (SeedForRandomize), alike on every machine;
  // without one, a real machine takes it from its clocks (SeedFromClocks).
  virtual std::uint64_t RandomizeSeed() = 0;

  virtual void ConsoleLine(std::string_view line) = 0;
};

}  // namespace pipelink
