#include "game/sound.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace pipelink {
namespace {

using Tone = HeadlessPlatform::Tone;

TEST(Sound, ClickAndBuzzOnlyWithSoundOn) {
  auto t = test::MakeGame();
  Click(t->g);
  RefusalBuzz(t->g, 25);
  EXPECT_TRUE(t->sys.Tones().empty());
  EXPECT_EQ(t->sys.NowMs(), 0);

  t->g.Sound.SoundOn = true;
  Click(t->g);
  RefusalBuzz(t->g, 25);
  RefusalBuzz(t->g, 250);
  EXPECT_EQ(t->sys.Tones(), (std::vector<Tone>{{0, 400}, {4, 0}, {4, 100}, {29, 0}, {29, 100}, {279, 0}}));
}

}  // namespace
}  // namespace pipelink
