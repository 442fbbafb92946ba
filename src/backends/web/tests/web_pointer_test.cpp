// The shell names each kind of pointer event by a number, and the backend
// reads the number back by its place in kPagePointerKinds: the shell's
// table and the backend's, side by side.
#include "backends/web/web_pointer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace pipelink {
namespace {

std::string Shell() {
  std::ifstream in(std::string(PIPELINK_SOURCE_DIR) + "/src/backends/web/shell.html");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(PagePointer, TheShellNumbersEachKindAsTheBackendReadsIt) {
  const std::string shell = Shell();
  ASSERT_FALSE(shell.empty());
  std::smatch table;
  ASSERT_TRUE(std::regex_search(shell, table, std::regex(R"(const kPointer = \{([^}]*)\})")));
  std::map<std::string, int> numbers;
  const std::string body = table[1];
  const std::regex entry(R"((\w+):\s*(\d+))");
  for (auto it = std::sregex_iterator(body.begin(), body.end(), entry); it != std::sregex_iterator(); ++it)
    EXPECT_TRUE(numbers.emplace((*it)[1], std::stoi((*it)[2])).second) << "named twice: " << (*it)[1];
  ASSERT_EQ(numbers.size(), std::size(kPagePointerKinds));
  for (int i = 0; i < static_cast<int>(std::size(kPagePointerKinds)); ++i) {
    const std::string name(kPagePointerKinds[i].shell_name);
    ASSERT_TRUE(numbers.count(name)) << name << " is not in the shell's kPointer";
    EXPECT_EQ(numbers[name], i) << name;
  }
  // Each event is the six numbers the backend copies, in its order.
  EXPECT_NE(shell.find("pointerInput.push([what, e.pointerId || 0, button, "), std::string::npos);
  EXPECT_EQ(kPagePointerNumbers, 6);
}

}  // namespace
}  // namespace pipelink
