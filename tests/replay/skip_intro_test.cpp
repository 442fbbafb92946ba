// --skip-intro: the first level follows the graphics' start at once, and a
// seed still gives its boards, as if the title and the letter had been
// watched to their end.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "replay/run_dumps.h"
#include "replay/tool_process.h"

namespace pipelink {
namespace {

// The run's dumps at the given moments, the last of which ends it.
std::vector<nlohmann::json> Dumps(const test::ScratchFolder& dir, std::vector<std::string> args,
                                  const std::string& keys, const std::vector<std::int64_t>& moments) {
  args.insert(args.end(), {"--until", std::to_string(moments.back())});
  return test::RunWithDumps(dir.path(), std::move(args), keys, moments);
}

nlohmann::json Board(const nlohmann::json& dump) {
  return {{"Transposed", dump["Transposed"]}, {"board", dump["board"]}};
}

TEST(SkipIntro, TheFirstLevelComesAtOnceWithTheBoardsOfTheSeed) {
  test::ScratchFolder dir;
  for (const std::uint64_t seed : {1u, 20260613u}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    // Watched: the title ends on the key at 20 s, the letter on the one at
    // 40 s; F1 gives the first level up at 70 s.
    const auto watched = Dumps(dir, {"--seed", std::to_string(seed)}, "20000 space\n40000 space\n70000 f1\n",
                               {3000, 65000, 100000});
    // Skipped: in the level by 3 s (the start-up wait, the panel, the
    // reveal); F1 at 30 s.
    const auto skipped =
        Dumps(dir, {"--seed", std::to_string(seed), "--skip-intro"}, "30000 f1\n", {3000, 25000, 60000});
    EXPECT_EQ(watched[0]["phase"], "title");
    EXPECT_EQ(skipped[0]["phase"], "level");
    EXPECT_EQ(skipped[0]["level"], 1);
    for (std::size_t level : {1u, 2u}) {
      EXPECT_EQ(watched[level]["phase"], "level");
      EXPECT_EQ(watched[level]["level"], level);
      EXPECT_EQ(skipped[level]["phase"], "level");
      EXPECT_EQ(skipped[level]["level"], level);
      EXPECT_TRUE(Board(watched[level]) == Board(skipped[level])) << "level " << level;
    }
    // The level is shown as it would be after the letter: the movable cells
    // standing out, sound off, the view fitted, the cursor on the entry.
    for (const char* field : {"HighlightMovable", "SoundOn", "CellSize", "CursorX", "CursorY"})
      EXPECT_EQ(skipped[1][field], watched[1][field]) << field;
  }
}

}  // namespace
}  // namespace pipelink
