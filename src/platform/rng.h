// The random generator behind Random and Randomize.
#pragma once

#include <cstdint>

namespace pipelink {

// Uniform random numbers from a 64-bit generator; Random(n) draws without
// modulo bias.
class Rng {
 public:
  void Seed(std::uint64_t seed);
  int Random(int n);  // 0..n-1; 0 for n <= 0
  std::uint64_t Next();

 private:
  std::uint64_t state_ = 0x853c49e6748fea9bULL;
};

// A chosen seed as every machine hands it to Randomize: the seed itself the
// first time (call 0), a value derived from it each later time.
std::uint64_t SeedForRandomize(std::uint64_t seed, int call);

// A seed nobody chose: the wall clock's count, mixed with a finer clock's so
// that two starts within one tick of the wall clock still differ.
std::uint64_t SeedFromClocks(std::uint64_t wall, std::uint64_t fine);

}  // namespace pipelink
