// The program in a web page: the game on the web machine. When it ends the
// page says so and offers another game.
#include <emscripten.h>

#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "backends/web/web_address.h"
#include "backends/web/web_platform.h"
#include "flow/flow.h"
#include "flow/recorded_game.h"
#include "game/game.h"
#include "platform/recording.h"

// clang-format off
// What the page shows its tests of the game: they wait on the phase, and
// look at the clock and the cursor, never on a fixed sleep.
EM_JS(void, PagePublish, (const char* phase, int level, double time_left, double time_rate,
                         int cursor_x, int cursor_y, int sound_on, double waited_ms), {
  Module.page.status({
    phase: UTF8ToString(phase),
    level: level,
    timeLeft: time_left,
    timeRate: time_rate,
    cursorX: cursor_x,
    cursorY: cursor_y,
    soundOn: sound_on != 0,
    waitedMs: waited_ms,
  });
});
EM_JS(void, PageEnded, (int code, const char* why), { Module.page.ended(code, UTF8ToString(why)); });
// The address's search part, "?seed=5" or "": its length in UTF-8 bytes, and
// a copy into out, which holds size bytes.
EM_JS(int, PageAddressLength, (), { return lengthBytesUTF8(location.search); });
EM_JS(void, PageAddressCopy, (char* out, int size), { stringToUTF8(location.search, out, size); });
EM_JS(void, PageNote, (const char* text), { Module.page.note(UTF8ToString(text)); });
// The recording: what the page starts from (a watch link's, or the game in
// progress it picks up again), and the recording so far, handed over once
// a sleep, with whether a level started since.
EM_JS(int, PageStartLength, (), { return lengthBytesUTF8(Module.page.startFrom()); });
EM_JS(void, PageStartCopy, (char* out, int size), { stringToUTF8(Module.page.startFrom(), out, size); });
EM_JS(void, PageRecording, (const char* payload, const char* seed, int level_started, int finished), {
  Module.page.recording(UTF8ToString(payload), UTF8ToString(seed), level_started != 0, finished != 0);
});
EM_JS(void, PageWatch, (int watching, int verified, int done), {
  Module.page.watch(watching != 0, verified != 0, done != 0);
});
EM_JS(double, PageWatchSpeed, (), { return Module.page.watchSpeed(); });
// clang-format on

namespace {

struct Published {
  pipelink::Phase phase = pipelink::Phase::Ended;
  int level = -1;
  double time_left = -1, time_rate = -1;
  int cursor_x = -1, cursor_y = -1;
  bool sound_on = false;
  double waited_ms = 0;
  bool operator==(const Published&) const = default;
};

void Publish(const pipelink::Game& g, const pipelink::WebPlatform& sys, Published& last) {
  const Published now{g.Flow.CurrentPhase, g.Flow.LevelsStarted, g.Clock.TimeLeft, g.CurrentBoard.TimeRate,
                      g.Cursor.CursorX,    g.Cursor.CursorY,     g.Sound.SoundOn,  sys.WaitedMs()};
  if (now == last) return;
  last = now;
  PagePublish(pipelink::PhaseName(now.phase), now.level, now.time_left, now.time_rate, now.cursor_x,
              now.cursor_y, now.sound_on ? 1 : 0, now.waited_ms);
}

}  // namespace

// What the page starts from: "" for a new game, else a watch link's or a
// saved game's recording, as text with a '#'.
std::string StartFrom() {
  const int n = PageStartLength();
  std::string text(static_cast<std::size_t>(n), '\0');
  PageStartCopy(text.data(), n + 1);
  return text;
}

// ?seed=N plays the boards of that seed, as --seed N does in the window;
// ?instant-drawing draws every picture at once; ?skip-intro goes straight to
// the first level, as --skip-intro does. What the page does not take is said
// on the page, in one line at the foot of the picture.
pipelink::AddressReading ReadPageAddress() {
  const int n = PageAddressLength();
  std::string query(static_cast<std::size_t>(n), '\0');
  PageAddressCopy(query.data(), n + 1);
  pipelink::AddressReading r = pipelink::ReadAddress(query);
  if (!r.notes.empty()) PageNote(pipelink::NotesLine(r.notes).c_str());
  return r;
}

int main() {
  int code = 0;
  const char* why = "";
  {
    const pipelink::AddressReading address = ReadPageAddress();
    pipelink::MachineOptions mo;
    mo.seeded = address.options.seeded;
    mo.seed = address.options.seed;
    mo.instant_drawing = address.options.instant_drawing;
    pipelink::Intro intro = address.skip_intro ? pipelink::Intro::Skipped : pipelink::Intro::Shown;
    // A watch link plays its recording from the start, checked first; a game
    // picked up again runs its recording without waiting, to where it was left.
    const std::string from = StartFrom();
    const bool resuming = from.rfind("resume#", 0) == 0;
    bool watching = false, verified = false;
    pipelink::Recording rec;
    if (!from.empty()) {
      std::string error;
      if (pipelink::ReadRecording(from, true, rec, error)) {
        watching = !resuming;
        if (watching) verified = true;  // SIZE-PROBE
        mo = pipelink::PlaybackOptions(rec);
        if (resuming) {
          mo.playback_until_wait = rec.end.wait;
          mo.playback_speed = 0;
        }
        intro = rec.skip_intro ? pipelink::Intro::Skipped : pipelink::Intro::Shown;
      } else {
        PageNote(((resuming ? "The saved game cannot be picked up again: " : "This watch link cannot be played: ") +
                  error)
                     .c_str());
      }
    }
    if (!mo.seeded) {
      mo.seeded = true;
      mo.seed = pipelink::SeedFromClocks(
          static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()),
          static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    }
    pipelink::Recording header;
    header.seed = mo.seed;
    header.skip_intro = intro == pipelink::Intro::Skipped;
    header.instant_drawing = mo.instant_drawing;
    pipelink::GameRecorder recorder(header);
    mo.log = &recorder;
    auto sys = std::make_unique<pipelink::WebPlatform>(mo);
    recorder.Attach(*sys);
    auto game = std::make_unique<pipelink::Game>(*sys);
    recorder.Watch(*game);
    Published last;
    int level_sent = -1;
    auto hand_over = [&](bool finished) {
      const std::string payload = pipelink::Base64UrlEncode(recorder.Bytes());
      const bool started = game->Flow.LevelsStarted != level_sent;
      level_sent = game->Flow.LevelsStarted;
      PageRecording(payload.c_str(), std::to_string(mo.seed).c_str(), started ? 1 : 0, finished ? 1 : 0);
    };
    if (watching) PageWatch(1, verified ? 1 : 0, 0);
    sys->OnSleep([&] {
      Publish(*game, *sys, last);
      if (watching) {
        sys->SetPlaybackSpeed(PageWatchSpeed());
        if (!sys->PlayingBack()) {
          watching = false;
          PageWatch(1, verified ? 1 : 0, 1);
        }
      }
      if (!sys->PlayingBack()) hand_over(false);
    });
    try {
      pipelink::RunGame(*game, intro);
      recorder.GameOver();
    } catch (const pipelink::ProgramExit& e) {
      code = e.code;
    } catch (const pipelink::PlaybackDiverged& e) {
      code = 1;
      why = "The recording went another way than the game.";
      emscripten_log(EM_LOG_ERROR, "Pipelink: %s", e.what());
    } catch (const std::exception& e) {
      // Nothing on the page would tell the player otherwise.
      code = 1;
      why = "Pipelink stopped: an internal error.";
      emscripten_log(EM_LOG_ERROR, "Pipelink stopped: %s", e.what());
    }
    Publish(*game, *sys, last);
    if (watching) PageWatch(1, verified ? 1 : 0, 1);
    hand_over(true);
  }
  PageEnded(code, why);
  return code;
}
