// The window records a game as it is played (--record), the replay tool
// verifies it, and the window plays it back to its end (--watch).
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <thread>

#include "e2e/x_session.h"

namespace pipelink::e2e {
namespace {

using namespace std::chrono_literals;

class RecordTest : public WindowTest {};

TEST_F(RecordTest, AGameRecordedInTheWindowVerifiesAndPlaysBack) {
  const std::string file = dir_ + "/game.pipelink";
  StartGame({}, {"--seed", "9", "--skip-intro", "--record", file});
  const std::string win = WaitForWindow(20s);
  ASSERT_FALSE(win.empty()) << "no window; game " << Describe(game_->Wait(0s));
  // Past the first level's reveal, which drops the keys typed during it.
  std::this_thread::sleep_for(4s);
  for (const char* key : {"f", "Right", "d", "Down", "Down", "s", "f"}) {
    Key(win, key);
    std::this_thread::sleep_for(150ms);
  }
  Key(win, "Escape");
  std::this_thread::sleep_for(3s);
  Key(win, "space");
  const auto status = game_->Wait(10s);
  ASSERT_TRUE(ExitedWithZero(status)) << Describe(status) << "; " << GameStderr();

  const std::string tool = std::string(PIPELINK_BINARY_DIR) + "/pipelink-replay";
  const Captured verified = RunTool({tool, "--watch", file}, {}, 60s);
  EXPECT_TRUE(ExitedWithZero(verified.status)) << Describe(verified.status) << ": " << verified.out;
  EXPECT_EQ(verified.out.rfind("verified: seed 9, level 1, cursor ", 0), 0u) << verified.out;

  // Played back in the window: the same keys at the same passes, Esc and the
  // closing key among them, so the game ends by itself.
  StartGame({}, {"--watch", file});
  ASSERT_FALSE(WaitForWindow(20s).empty()) << "no window for --watch; " << GameStderr();
  const auto watched = game_->Wait(40s);
  EXPECT_TRUE(ExitedWithZero(watched)) << Describe(watched) << "; " << GameStderr();
  EXPECT_EQ(GameStderr(), "");
}

TEST_F(RecordTest, AnUnreadableRecordingIsRefusedBeforeAWindowOpens) {
  const std::string file = dir_ + "/bad.pipelink";
  { std::ofstream(file, std::ios::binary) << "PL\x01garbage"; }
  StartGame({}, {"--watch", file});
  const auto status = game_->Wait(10s);
  ASSERT_TRUE(status && WIFEXITED(*status)) << Describe(status);
  EXPECT_EQ(WEXITSTATUS(*status), 2);
  EXPECT_NE(GameStderr().find("checksum"), std::string::npos) << GameStderr();
  EXPECT_TRUE(FindWindows().empty());
}

}  // namespace
}  // namespace pipelink::e2e
