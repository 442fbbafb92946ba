// A recorded game: the seed, the options that change play, every key and
// gesture with the wait at which it reached the game and the game time at
// which it arrived, and where the game stood at the end. The same bytes go
// into a .pipelink file and, in base64url, after the '#' of a watch link.
// docs/RECORDING.md describes the bytes and their limits.
//
// This layer knows nothing of the game: the game's revision and its state
// digest are numbers handed in from above.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"
#include "platform/pointer.h"

namespace pipelink {

inline constexpr std::uint8_t kRecordingVersion = 1;
// Bounds checked before anything is allocated or added up.
inline constexpr std::size_t kMaxRecordingBytes = 4u << 20;
inline constexpr std::size_t kMaxRecordedInputs = 1u << 20;
// 30 days of game time, in microseconds, and the waits that many passes take.
inline constexpr std::int64_t kMaxRecordedUs = 30LL * 24 * 60 * 60 * 1'000'000;
inline constexpr std::int64_t kMaxRecordedWaits = 1LL << 40;
inline constexpr std::int64_t kUsPerDay = 24LL * 60 * 60 * 1'000'000;
// The longest link text read: a file's worth of base64 and an address.
inline constexpr std::size_t kMaxLinkChars = kMaxRecordingBytes / 3 * 4 + 4096;

struct RecordedInput {
  enum class Kind : std::uint8_t {
    Key,      // key
    Pointer,  // pointer: a gesture as the machine recognised it
    Jump,     // the machine was held up and its game time went on from at_us
  };
  // How a key or gesture reached the game's buffer: when its wait ended;
  // by ending the wait early (the game was polling for it), game time going
  // to its arrival; or by ending a wait for a key, the wait schedule then
  // starting again at its arrival.
  enum class Reached : std::uint8_t { AtWaitEnd, EndedWait, EndedKeyWait };
  Kind kind = Kind::Key;
  Reached reached = Reached::AtWaitEnd;
  // The waits begun when it reached the game's buffer (or, for a jump, the
  // wait that jumped), and its arrival in game time since the machine
  // started. Neither goes back from one input to the next.
  std::int64_t wait = 0;
  std::int64_t at_us = 0;
  Keystroke key{};
  PointerCommand pointer{};
  bool operator==(const RecordedInput&) const = default;
};

// Where the game stood when the recording was taken: at the start of a
// wait, or after the game had ended.
struct RecordedEnd {
  enum class When : std::uint8_t { AtWait = 1, GameOver = 2 };
  When when = When::AtWait;
  std::int64_t wait = 0;  // AtWait: the waits begun before the one it was taken at
  std::int64_t level = 0;
  std::int64_t cursor_x = 0, cursor_y = 0;
  double time_left = 0;
  std::uint64_t digest = 0;
  bool operator==(const RecordedEnd&) const = default;
};

struct Recording {
  std::uint32_t revision = 0;  // of the game's rules and boards
  std::uint64_t seed = 0;
  bool skip_intro = false;
  bool instant_drawing = false;
  // The time of day when the machine started, in microseconds after
  // midnight: the game reads the hundredths.
  std::int64_t day_start_us = 0;
  std::vector<RecordedInput> inputs;
  RecordedEnd end;
  bool operator==(const Recording&) const = default;
};

std::string EncodeRecording(const Recording& r);

// Reads bytes into r, or says in error, in one line, why it cannot: cut
// short, a bad checksum, a version or a game revision other than the one
// this program plays, a value out of bounds. Never allocates by a count it
// has not checked against the bytes there are.
bool DecodeRecording(std::string_view bytes, std::uint32_t revision, Recording& r, std::string& error);

// The CRC-32 (the zip one) that closes every recording.
std::uint32_t Crc32(std::string_view bytes);

// base64url without padding, and back; false for any other character or a
// length no encoding has.
std::string Base64UrlEncode(std::string_view bytes);
bool Base64UrlDecode(std::string_view text, std::string& bytes);

// A watch link: any address, then '#' and the recording.
std::string WatchLink(std::string_view address, std::string_view bytes);
// True when text holds a '#' (the first one); the recording's bytes are
// then whatever follows it, decoded, or error says why not. Blanks and line
// breaks around the text are ignored; anything before the '#' is never
// looked at, let alone opened.
bool LooksLikeLink(std::string_view text);
bool RecordingBytesFromLink(std::string_view text, std::string& bytes, std::string& error);

}  // namespace pipelink
