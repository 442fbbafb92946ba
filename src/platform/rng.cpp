#include "platform/rng.h"

#include <cstdint>

namespace pipelink {

namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
}  // namespace

void Rng::Seed(std::uint64_t seed) {
  std::uint64_t x = seed;
  state_ = SplitMix(x);
}

std::uint64_t Rng::Next() { return SplitMix(state_); }

int Rng::Random(int n) {
  if (n <= 0) return 0;
  const std::uint64_t range = static_cast<std::uint64_t>(n);
  // Reject the top sliver that would make low values more likely.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % range;
  std::uint64_t v;
  do {
    v = Next();
  } while (v >= limit);
  return static_cast<int>(v % range);
}

std::uint64_t SeedForRandomize(std::uint64_t seed, int call) {
  if (call == 0) return seed;
  Rng derive;
  derive.Seed(seed + static_cast<std::uint64_t>(call));
  return derive.Next();
}

std::uint64_t SeedFromClocks(std::uint64_t wall, std::uint64_t fine) {
  return wall ^ (fine * 0x9e3779b97f4a7c15ULL) ^ (fine >> 29);
}

}  // namespace pipelink
