// A replay run in this process with its key script and dumps in a folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "replay.h"

namespace pipelink::test {

// Runs the tool with args, keys as its script and a dump at each of the
// moments; returns the dumps in order.
inline std::vector<nlohmann::json> RunWithDumps(const std::filesystem::path& dir,
                                                std::vector<std::string> args, const std::string& keys,
                                                const std::vector<std::int64_t>& moments) {
  const std::string script = (dir / "keys.txt").string();
  std::ofstream(script) << keys;
  args.insert(args.end(), {"--keys", script});
  for (std::size_t i = 0; i < moments.size(); ++i)
    args.insert(args.end(), {"--dump", std::to_string(moments[i]) + ":" +
                                           (dir / (std::to_string(i) + ".json")).string()});
  std::ostringstream out, err;
  EXPECT_EQ(RunReplay(args, out, err), kExitOk) << err.str();
  std::vector<nlohmann::json> dumps;
  for (std::size_t i = 0; i < moments.size(); ++i) {
    std::ifstream in(dir / (std::to_string(i) + ".json"));
    dumps.push_back(nlohmann::json::parse(in));
  }
  return dumps;
}

}  // namespace pipelink::test
