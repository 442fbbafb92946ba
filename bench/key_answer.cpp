// How soon a window answers a key, seen from outside in its X server:
//
//   build/key_answer WINDOW [KEYS]
//
// types KEYS (120 unless given) arrow keys, Right and Left in turn, through
// XTest into the X window WINDOW (its id, as xdotool gives it) at random
// moments 150-450 ms apart, and times each from its press to the window's
// first X Damage at least 16 pixels each way (a cell; the time bar's moves are
// narrower). For a program this process cannot build in, such as the Windows
// program under Wine (bench/wine_timing.sh).
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "x_client.h"

using pipelink::x_client::Clock;

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: key_answer WINDOW [KEYS]\n");
    return 2;
  }
  pipelink::x_client::DamageWatch damage;
  pipelink::x_client::Typist typist;
  if (!typist.Ok() || !damage.Start(static_cast<Window>(std::strtoul(argv[1], nullptr, 0)))) {
    std::fprintf(stderr, "key_answer: no X display with Damage, or no such window\n");
    return 1;
  }
  const int keys = argc > 2 ? std::atoi(argv[2]) : 120;
  constexpr int kCell = 16;
  constexpr auto kGiveUp = std::chrono::milliseconds(300);

  std::mt19937 random(1);
  std::vector<double> answers;
  int unanswered = 0;
  for (int i = 0; i < keys; ++i) {
    std::this_thread::sleep_for(
        std::chrono::milliseconds(std::uniform_int_distribution<int>(150, 450)(random)));
    const Clock::time_point sent = typist.Tap(i % 2 == 0 ? XK_Right : XK_Left);
    std::optional<Clock::time_point> answer;
    while (!(answer = damage.FirstAfter(sent, kCell)) && Clock::now() - sent < kGiveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (answer) {
      answers.push_back(std::chrono::duration<double, std::milli>(*answer - sent).count());
    } else {
      ++unanswered;
    }
  }
  pipelink::x_client::PrintDistribution("XTest key sent -> X damage of a cell", answers);
  if (unanswered > 0) std::printf("  %d keys not answered within 300 ms\n", unanswered);
  return unanswered == 0 ? 0 : 1;
}
