#include <cstdio>
int main() {
  std::fprintf(stderr, "pipelink-replay: not built yet\n");
  return 2;
}
