// The shell names each kind of pointer event by a number, and the backend
// reads the number back by its place in kPagePointerKinds: the shell's
// table and the backend's, side by side.
#include "backends/web/web_pointer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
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
  const std::string opening = "const kPointer = {";
  const std::size_t start = shell.find(opening);
  ASSERT_NE(start, std::string::npos);
  const std::size_t end = shell.find('}', start);
  ASSERT_NE(end, std::string::npos);
  // "name: number" pairs between commas.
  std::map<std::string, int> numbers;
  std::istringstream body(shell.substr(start + opening.size(), end - start - opening.size()));
  std::string pair;
  while (std::getline(body, pair, ',')) {
    const std::size_t colon = pair.find(':');
    ASSERT_NE(colon, std::string::npos) << pair;
    std::string name = pair.substr(0, colon);
    name.erase(0, name.find_first_not_of(" \n"));
    name.erase(name.find_last_not_of(" \n") + 1);
    EXPECT_TRUE(numbers.emplace(name, std::stoi(pair.substr(colon + 1))).second) << "named twice: " << name;
  }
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
