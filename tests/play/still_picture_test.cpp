// The level tells the machine how long its picture will stay still, so that
// a machine on a real clock can sleep through those passes. Here every such
// promise is held to account over whole levels in virtual time: no pass it
// covers draws anything unless a key or gesture was read first.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "backends/headless/headless_platform.h"
#include "flow/flow.h"
#include "game/game.h"
#include "platform/pc_keys.h"
#include "platform/rng.h"

namespace pipelink {
namespace {

class PromiseWatch : public HeadlessPlatform {
 public:
  using HeadlessPlatform::HeadlessPlatform;

  void PictureStillFor(int ms) override { asked_ = ms; }
  void Delay(int ms) override {
    // The pass now ending started when the last wait ended.
    if (still_until_ && pass_start_ < *still_until_) {
      ++slept_through;
      if (Gfx().Generation() != generation_ && broken.size() < 10)
        broken.push_back("the pass at " + std::to_string(pass_start_) + " ms drew, still until " +
                         std::to_string(*still_until_) + " ms");
    }
    const std::optional<int> asked = std::exchange(asked_, std::nullopt);
    HeadlessPlatform::Delay(ms);
    pass_start_ = NowMs();
    ++waits;
    if (asked) {
      still_until_ = pass_start_ + *asked;
      generation_ = Gfx().Generation();
    }
  }
  std::uint8_t ReadKey() override {
    still_until_.reset();
    return HeadlessPlatform::ReadKey();
  }
  std::optional<PointerCommand> ReadPointer() override {
    std::optional<PointerCommand> p = HeadlessPlatform::ReadPointer();
    if (p) still_until_.reset();
    return p;
  }

  std::vector<std::string> broken;
  // Passes a machine on a real clock would have slept through.
  std::int64_t waits = 0, slept_through = 0;

 private:
  std::optional<int> asked_;
  std::optional<std::int64_t> still_until_;
  std::uint64_t generation_ = 0;
  std::int64_t pass_start_ = 0;
};

struct Script {
  const char* name;
  std::uint64_t seed;
  std::int64_t until_ms;
  std::vector<HeadlessPlatform::ScriptedKey> input;
};

HeadlessPlatform::ScriptedKey Key(std::int64_t ms, Keystroke k) { return {ms, k, std::nullopt}; }
HeadlessPlatform::ScriptedKey Plain(std::int64_t ms, char c) {
  return Key(ms, Keystroke::Plain(static_cast<std::uint8_t>(c)));
}

// Any of the level's commands, at random moments: each draws, and the
// passes after it promise again.
std::vector<HeadlessPlatform::ScriptedKey> RandomCommands(std::uint64_t seed, int count) {
  static constexpr char kPlain[] = "fdsaAr-+8246 5w";
  static constexpr std::uint8_t kExtended[] = {pc::kF2, pc::kF4,   pc::kF5,   pc::kF6,   pc::kF8,
                                               pc::kUp, pc::kDown, pc::kLeft, pc::kRight};
  Rng rng;
  rng.Seed(seed);
  std::vector<HeadlessPlatform::ScriptedKey> keys;
  std::int64_t ms = 5'000;
  for (int i = 0; i < count; ++i) {
    ms += 50 + rng.Random(3'000);
    if (rng.Random(3) == 0)
      keys.push_back(Key(ms, Keystroke::Extended(kExtended[rng.Random(sizeof kExtended)])));
    else
      keys.push_back(Plain(ms, kPlain[rng.Random(sizeof kPlain - 1)]));
  }
  return keys;
}

// Three stretches to the left scroll the board out of sight; three back
// bring it into sight again, some steps after the last of them was read.
std::vector<HeadlessPlatform::ScriptedKey> LongDrag(std::int64_t ms) {
  std::vector<HeadlessPlatform::ScriptedKey> stretches;
  for (int i = 0; i < 3; ++i)
    stretches.push_back({ms + 50 * i, {}, PointerCommand::DragStretch(620, 200, 20, 200, i == 0)});
  for (int i = 0; i < 3; ++i)
    stretches.push_back({ms + 1'000 + 50 * i, {}, PointerCommand::DragStretch(20, 200, 620, 200, false)});
  return stretches;
}

TEST(StillPicture, EveryPromiseTheLevelMakesHolds) {
  const Keystroke f6 = Keystroke::Extended(pc::kF6);
  const std::vector<Script> scripts = {
      // The whole clock, the blackout, the walls closing in and the loss.
      {"idle to the loss", 1, 1'100'000, {}},
      // The blackout waived before the time is spent.
      {"F6 early", 7, 1'100'000, {Key(20'000, f6)}},
      // Hints and turns while the walls close in: they move back out.
      {"hints in overtime",
       20240611,
       700'000,
       {Plain(200'000, 'a'), Plain(300'000, 'f'), Plain(400'000, 'a'), Plain(400'500, 'A'), Key(500'000, f6),
        Key(520'000, f6)}},
      // A drag scrolls the board a step a pass after its gestures were read,
      // out of sight, where a step draws nothing, and back.
      {"a drag", 1, 40'000, LongDrag(12'000)},
      {"random commands", 3, 300'000, RandomCommands(3, 150)},
  };
  for (const Script& s : scripts) {
    PromiseWatch sys(s.seed);
    sys.SetInstantDrawing(true);
    sys.SetEndWhenScriptUsedUp(false);
    sys.SetUntil(s.until_ms);
    for (const HeadlessPlatform::ScriptedKey& k : s.input) {
      if (k.pointer)
        sys.AddPointer(k.ms, *k.pointer);
      else
        sys.AddKey(k.ms, k.key);
    }
    Game g(sys);
    try {
      RunGame(g, Intro::Skipped);
    } catch (const RunEnded&) {
    }
    EXPECT_TRUE(sys.broken.empty()) << s.name << ": " << testing::PrintToString(sys.broken);
    EXPECT_GT(sys.slept_through, 0) << s.name;
  }
}

// Left alone, a level needs a look only where its picture changes: the
// time bar moves a pixel every few dozen passes, the walls more rarely.
TEST(StillPicture, AnIdleLevelIsMostlySleptThrough) {
  PromiseWatch sys(1);
  sys.SetInstantDrawing(true);
  sys.SetEndWhenScriptUsedUp(false);
  sys.SetUntil(1'000'000);
  Game g(sys);
  try {
    RunGame(g, Intro::Skipped);
  } catch (const RunEnded&) {
  }
  EXPECT_GT(sys.slept_through, sys.waits * 95 / 100);
}

}  // namespace
}  // namespace pipelink
