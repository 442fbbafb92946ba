/*
 * Turns a Recording into a compact byte string and back, and carries those bytes after the '#' of
 * a link. The encoder and decoder walk the same fields in the same order, so a change to one needs
 * the same change in the other. Decoding checks size, magic, version and checksum before it parses
 * the body, and hands over a result only once no byte is left unread. The link functions check
 * just the text and its base64url, so bytes taken from a link still have to pass through
 * DecodeRecording.
 */
#include "platform/recording.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "platform/numeric.h"

namespace pipelink {

namespace {

constexpr std::uint8_t kMagic[2] = {'P', 'L'};
constexpr std::size_t kHeaderBytes = 3;  // the magic and the version
constexpr std::size_t kChecksumBytes = 4;
// The least an input takes: its tag, one code byte, two one-byte varints.
constexpr std::size_t kLeastInputBytes = 4;

// An input's first byte: its tag, and above it how it reached the game.
enum Tag : std::uint8_t { kPlainKey = 0, kExtendedKey = 1, kPointer = 2, kJump = 3 };
// The low two bits hold the tag and the rest the Reached value: an extended key that ended a key
// wait is 1 | 2 << 2 = 9.
constexpr std::uint8_t kTagBits = 3, kReachedShift = 2;
// The decoder refuses values above this, so an enumerator added after EndedKeyWait is rejected
// until this moves on. The same holds for kLastPointerKind.
constexpr std::uint8_t kLastReached = static_cast<std::uint8_t>(RecordedInput::Reached::EndedKeyWait);
enum Flag : std::uint8_t { kSkipIntro = 1, kInstantDrawing = 2 };
constexpr std::uint8_t kKnownFlags = kSkipIntro | kInstantDrawing;
constexpr std::uint8_t kBegins = 0x80;  // a pointer's kind byte: a drag's first stretch
constexpr std::uint8_t kLastPointerKind = static_cast<std::uint8_t>(PointerCommand::Kind::PinchOut);
// Screen pixels and board cells are far inside this.
constexpr std::int64_t kMaxCoordinate = 1 << 20;
constexpr std::int64_t kMaxLevel = 1LL << 40;

// Each entry is the CRC of one byte value, worked out bit by bit at compile time with the
// reflected polynomial, so Crc32 can take a whole byte per step.
constexpr std::array<std::uint32_t, 256> kCrcTable = [] {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xedb88320u ^ (c >> 1) : c >> 1;
    t[i] = c;
  }
  return t;
}();

// Appends fields to a growing string, low-order byte first whatever the host's byte order.
class Writer {
 public:
  void Byte(std::uint8_t b) { out_.push_back(static_cast<char>(b)); }
  // Seven bits a byte, lowest first, the top bit set while more follow: 300 becomes 0xAC 0x02.
  // Small values therefore take one byte.
  void Varint(std::uint64_t v) {
    while (v >= 0x80) {
      Byte(static_cast<std::uint8_t>(v | 0x80));
      v >>= 7;
    }
    Byte(static_cast<std::uint8_t>(v));
  }
  // Zigzag, which folds the sign into the lowest bit so that small negatives stay short: 0, -1, 1,
  // -2 become 0, 1, 2, 3. A plain cast would make -1 a ten-byte varint.
  void Signed(std::int64_t v) {
    Varint((static_cast<std::uint64_t>(v) << 1) ^ static_cast<std::uint64_t>(v >> 63));
  }
  void Fixed64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) Byte(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void Fixed32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) Byte(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  // A reference, so that EncodeRecording can run the checksum over the bytes so far and then move
  // them out.
  std::string& Bytes() { return out_; }

 private:
  std::string out_;
};

// Reads the body; every read fails once the bytes run out.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : in_(bytes) {}
  bool Byte(std::uint8_t& b) {
    if (at_ >= in_.size()) return false;
    b = static_cast<std::uint8_t>(in_[at_++]);
    return true;
  }
  // The reverse of Writer::Varint, taking at most ten bytes. On failure v may hold part of a
  // value.
  bool Varint(std::uint64_t& v) {
    v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      std::uint8_t b;
      if (!Byte(b)) return false;
      // Nine bytes have supplied 63 bits by now, so the tenth may add only the top one.
      if (shift == 63 && b > 1) return false;  // more than 64 bits
      v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
      if (!(b & 0x80)) return true;
    }
    return false;
  }
  bool Signed(std::int64_t& v) {
    std::uint64_t u;
    if (!Varint(u)) return false;
    // Undoes the zigzag: an odd u flips all the bits, so 5 gives 2 ^ -1 = -3.
    v = static_cast<std::int64_t>(u >> 1) ^ -static_cast<std::int64_t>(u & 1);
    return true;
  }
  bool Fixed64(std::uint64_t& v) {
    v = 0;
    for (int i = 0; i < 8; ++i) {
      std::uint8_t b;
      if (!Byte(b)) return false;
      v |= static_cast<std::uint64_t>(b) << (8 * i);
    }
    return true;
  }
  std::size_t Left() const { return in_.size() - at_; }

 private:
  std::string_view in_;
  std::size_t at_ = 0;
};

bool Within(std::int64_t v, std::int64_t lo, std::int64_t hi) { return v >= lo && v <= hi; }

// Writes one input as steps from the one before. The wait step is unsigned, so in.wait must not be
// below wait_before: a step back would wrap to a huge number that the decoder refuses.
void WriteInput(Writer& w, const RecordedInput& in, std::int64_t wait_before, std::int64_t us_before) {
  // A jump's reached is dropped and written as 0, since the decoder refuses a jump with those bits
  // set.
  const auto how = static_cast<std::uint8_t>(
      in.kind == RecordedInput::Kind::Jump ? 0 : static_cast<std::uint8_t>(in.reached) << kReachedShift);
  switch (in.kind) {
    case RecordedInput::Kind::Key:
      // The tag says which half of the keystroke is stored, so one byte is enough for either sort
      // of key.
      if (in.key.extended) {
        w.Byte(kExtendedKey | how);
        w.Byte(in.key.second);
      } else {
        w.Byte(kPlainKey | how);
        w.Byte(in.key.first);
      }
      break;
    case RecordedInput::Kind::Pointer: {
      const PointerCommand& p = in.pointer;
      w.Byte(kPointer | how);
      w.Byte(static_cast<std::uint8_t>(static_cast<std::uint8_t>(p.kind) | (p.begins ? kBegins : 0)));
      w.Signed(p.x);
      w.Signed(p.y);
      // Only a drag has its starting point written. For other gestures from_x and from_y are lost,
      // and the decoder leaves them at their defaults.
      if (p.kind == PointerCommand::Kind::Drag) {
        w.Signed(p.from_x);
        w.Signed(p.from_y);
      }
      break;
    }
    case RecordedInput::Kind::Jump:
      w.Byte(kJump);
      break;
  }
  // With the previous input at wait 100 and this one at 103, a single byte 3 is written.
  w.Varint(static_cast<std::uint64_t>(in.wait - wait_before));
  w.Signed(in.at_us - us_before);
}

// A pointer's coordinates, each checked for range.
bool ReadCoordinate(Reader& r, int& v) {
  std::int64_t s;
  // False covers both running out of bytes and a value out of range. The range check comes before
  // the narrowing to int, so nothing is cut off.
  if (!r.Signed(s) || !Within(s, -kMaxCoordinate, kMaxCoordinate)) return false;
  v = static_cast<int>(s);
  return true;
}

}  // namespace

// Starts from all ones and inverts at the end, as the zip CRC does: "123456789" gives 0xCBF43926,
// and no bytes give 0.
std::uint32_t Crc32(std::string_view bytes) {
  std::uint32_t c = 0xffffffffu;
  for (const char ch : bytes) c = kCrcTable[(c ^ static_cast<std::uint8_t>(ch)) & 0xff] ^ (c >> 8);
  return c ^ 0xffffffffu;
}

// Checks no limits itself: values beyond the header's bounds are written as they are, and
// DecodeRecording then refuses the result.
std::string EncodeRecording(const Recording& r) {
  Writer w;
  w.Byte(kMagic[0]);
  w.Byte(kMagic[1]);
  w.Byte(kRecordingVersion);
  w.Varint(r.revision);
  w.Varint(r.seed);
  w.Byte(
      static_cast<std::uint8_t>((r.skip_intro ? kSkipIntro : 0) | (r.instant_drawing ? kInstantDrawing : 0)));
  w.Varint(static_cast<std::uint64_t>(r.day_start_us));
  w.Varint(r.inputs.size());
  // Both running values start at zero here and in the decoder, so the first input's steps are its
  // absolute wait and time.
  std::int64_t wait = 0, us = 0;
  for (const RecordedInput& in : r.inputs) {
    WriteInput(w, in, wait, us);
    wait = in.wait;
    us = in.at_us;
  }
  w.Byte(static_cast<std::uint8_t>(r.end.when));
  w.Varint(static_cast<std::uint64_t>(r.end.wait));
  w.Varint(static_cast<std::uint64_t>(r.end.level));
  w.Signed(r.end.cursor_x);
  w.Signed(r.end.cursor_y);
  // The double goes out as its bit pattern, so it comes back exactly, with no rounding through
  // text.
  w.Fixed64(BitCast<std::uint64_t>(r.end.time_left));
  w.Fixed64(r.end.digest);
  // The checksum is worked out before its own four bytes are appended, so it covers everything
  // ahead of them, magic and version included.
  w.Fixed32(Crc32(w.Bytes()));
  // Bytes() returns an lvalue reference, so without the move the whole recording would be copied.
  return std::move(w.Bytes());
}

// Fills a local Recording and moves it to out at the very end, so a failure sets error and leaves
// out as it was. On success error is not touched.
bool DecodeRecording(std::string_view bytes, std::uint32_t revision, Recording& out, std::string& error) {
  auto fail = [&](std::string why) {
    error = std::move(why);
    return false;
  };
  const std::string cut = "the recording is cut short";
  const auto bad = [&](const char* what) {
    return fail(std::string("the recording's ") + what + " is out of range");
  };
  if (bytes.size() > kMaxRecordingBytes)
    return fail("the recording is larger than " + std::to_string(kMaxRecordingBytes >> 20) + " MiB");
  if (bytes.empty()) return fail("the recording is empty");
  if (bytes.size() < 2 || bytes[0] != kMagic[0] || bytes[1] != kMagic[1]) {
    // A lone 'P' may be the start of a recording, so it counts as cut short; any other single byte
    // is not a recording at all.
    if (bytes.size() < 2 && bytes[0] == kMagic[0]) return fail(cut);
    return fail("this is not a Pipelink recording");
  }
  if (bytes.size() < kHeaderBytes) return fail(cut);
  // Looked at before the checksum, so that a recording of another version is named as such, even
  // if its layout differs from this one.
  const auto version = static_cast<std::uint8_t>(bytes[2]);
  if (version != kRecordingVersion)
    return fail("recording version " + std::to_string(version) + " is unknown: this program reads version " +
                std::to_string(kRecordingVersion));
  // At least 7 bytes are needed, or the subtraction below would wrap.
  if (bytes.size() < kHeaderBytes + kChecksumBytes) return fail(cut);
  const std::string_view body = bytes.substr(0, bytes.size() - kChecksumBytes);
  std::uint32_t stored = 0;
  for (std::size_t i = 0; i < kChecksumBytes; ++i)
    stored |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[body.size() + i])) << (8 * i);
  if (Crc32(body) != stored)
    return fail("the recording's checksum does not match: it is damaged or cut short");

  Reader r(body.substr(kHeaderBytes));
  Recording rec;
  std::uint64_t u;
  if (!r.Varint(u)) return fail(cut);
  // Compared at the full 64 bits: narrowing u first would let a number 2^32 too high pass as this
  // revision.
  if (u != revision)
    return fail("the recording was made by game revision " + std::to_string(u) +
                ": this program plays revision " + std::to_string(revision));
  rec.revision = revision;
  if (!r.Varint(rec.seed)) return fail(cut);
  std::uint8_t flags;
  if (!r.Byte(flags)) return fail(cut);
  // An unknown flag, such as 4, is refused rather than ignored, because the game would otherwise
  // play under different options.
  if (flags & ~kKnownFlags) return fail("the recording asks for play options this program does not know");
  rec.skip_intro = flags & kSkipIntro;
  rec.instant_drawing = flags & kInstantDrawing;
  if (!r.Varint(u)) return fail(cut);
  if (u >= static_cast<std::uint64_t>(kUsPerDay)) return bad("time of day");
  rec.day_start_us = static_cast<std::int64_t>(u);
  std::uint64_t count;
  if (!r.Varint(count)) return fail(cut);
  if (count > kMaxRecordedInputs)
    return fail("the recording holds more than " + std::to_string(kMaxRecordedInputs) + " inputs");
  // Divides what is left instead of multiplying count, so nothing can overflow: 10 bytes left
  // allow at most 2 inputs. This keeps the reserve below in proportion to the bytes really there.
  if (count > r.Left() / kLeastInputBytes) return fail(cut);
  rec.inputs.reserve(static_cast<std::size_t>(count));
  std::int64_t wait = 0, us = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    RecordedInput in;
    std::uint8_t first, b;
    if (!r.Byte(first)) return fail(cut);
    const auto tag = static_cast<std::uint8_t>(first & kTagBits);
    const auto how = static_cast<std::uint8_t>(first >> kReachedShift);
    // Six bits remain above the tag, so how can be as high as 63 and must be checked before the
    // cast to Reached.
    if (how > kLastReached || (tag == kJump && how != 0))
      return fail("the recording holds an input this program does not know");
    in.reached = static_cast<RecordedInput::Reached>(how);
    switch (tag) {
      case kPlainKey:
      case kExtendedKey:
        if (!r.Byte(b)) return fail(cut);
        in.kind = RecordedInput::Kind::Key;
        in.key = tag == kPlainKey ? Keystroke::Plain(b) : Keystroke::Extended(b);
        break;
      case kPointer: {
        if (!r.Byte(b)) return fail(cut);
        const auto kind = static_cast<std::uint8_t>(b & ~kBegins);
        if (kind > kLastPointerKind) return fail("the recording holds a gesture this program does not know");
        in.kind = RecordedInput::Kind::Pointer;
        in.pointer.kind = static_cast<PointerCommand::Kind>(kind);
        in.pointer.begins = b & kBegins;
        const bool drag = in.pointer.kind == PointerCommand::Kind::Drag;
        // Only a drag comes in stretches, so the begins bit on another gesture is refused.
        if (in.pointer.begins && !drag) return bad("gesture");
        if (!ReadCoordinate(r, in.pointer.x) || !ReadCoordinate(r, in.pointer.y)) return bad("gesture");
        if (drag && (!ReadCoordinate(r, in.pointer.from_x) || !ReadCoordinate(r, in.pointer.from_y)))
          return bad("gesture");
        break;
      }
      case kJump:
        in.kind = RecordedInput::Kind::Jump;
        break;
      default:
        return fail("the recording holds an input this program does not know");
    }
    std::int64_t dus;
    if (!r.Varint(u) || !r.Signed(dus)) return fail(cut);
    // wait never passes the maximum, so the subtraction cannot go negative, while adding u to wait
    // before checking could overflow.
    if (u > static_cast<std::uint64_t>(kMaxRecordedWaits - wait)) return bad("wait count");
    // The step is bounded first, so that us + dus cannot overflow in the second test. A negative
    // step passes as long as the total stays at zero or above.
    if (!Within(dus, -kMaxRecordedUs, kMaxRecordedUs) || !Within(us + dus, 0, kMaxRecordedUs))
      return bad("game time");
    wait += static_cast<std::int64_t>(u);
    us += dus;
    // Totals are stored, not steps, so callers see absolute waits and times.
    in.wait = wait;
    in.at_us = us;
    rec.inputs.push_back(in);
  }
  std::uint8_t when;
  if (!r.Byte(when)) return fail(cut);
  if (when != static_cast<std::uint8_t>(RecordedEnd::When::AtWait) &&
      when != static_cast<std::uint8_t>(RecordedEnd::When::GameOver))
    return fail("the recording's end is of a kind this program does not know");
  rec.end.when = static_cast<RecordedEnd::When>(when);
  if (!r.Varint(u)) return fail(cut);
  // The end may share the last input's wait but not come before it. The upper bound is tested
  // first, which makes the cast to signed exact.
  if (u > static_cast<std::uint64_t>(kMaxRecordedWaits) || static_cast<std::int64_t>(u) < wait)
    return bad("end");
  rec.end.wait = static_cast<std::int64_t>(u);
  if (!r.Varint(u)) return fail(cut);
  if (u > static_cast<std::uint64_t>(kMaxLevel)) return bad("level");
  rec.end.level = static_cast<std::int64_t>(u);
  std::int64_t x, y;
  if (!r.Signed(x) || !r.Signed(y)) return fail(cut);
  if (!Within(x, -kMaxCoordinate, kMaxCoordinate) || !Within(y, -kMaxCoordinate, kMaxCoordinate))
    return bad("cursor");
  rec.end.cursor_x = x;
  rec.end.cursor_y = y;
  std::uint64_t bits;
  if (!r.Fixed64(bits)) return fail(cut);
  rec.end.time_left = BitCast<double>(bits);
  // Any bit pattern can arrive here. Infinity and NaN are refused; a NaN would also make the
  // recording compare unequal to itself.
  if (!std::isfinite(rec.end.time_left)) return bad("time left");
  if (!r.Fixed64(rec.end.digest)) return fail(cut);
  if (r.Left() != 0) return fail("the recording has " + std::to_string(r.Left()) + " bytes after its end");
  out = std::move(rec);
  return true;
}

namespace {
constexpr char kBase64Url[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// The value of a base64url character, 0 to 63, or -1 for anything else, '=' and blanks included.
int Sextet(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && Blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && Blank(s.back())) s.remove_suffix(1);
  return s;
}
}  // namespace

std::string Base64UrlEncode(std::string_view bytes) {
  std::string out;
  // Rounds up to whole groups of four, so for 4 bytes it reserves 8 characters though only 6 are
  // written.
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  // Three bytes make 24 bits, cut into four characters from the top: the opening bytes 'P', 'L', 1
  // become "UEwB".
  for (; i + 3 <= bytes.size(); i += 3) {
    const std::uint32_t v = static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i])) << 16 |
                            static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i + 1])) << 8 |
                            static_cast<std::uint8_t>(bytes[i + 2]);
    for (int k = 3; k >= 0; --k) out.push_back(kBase64Url[(v >> (6 * k)) & 63]);
  }
  const std::size_t rest = bytes.size() - i;
  // One byte left over gives two characters and two bytes give three; the unused low bits are
  // zero, as Base64UrlDecode demands.
  if (rest > 0) {
    std::uint32_t v = static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i])) << 16;
    if (rest == 2) v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[i + 1])) << 8;
    out.push_back(kBase64Url[(v >> 18) & 63]);
    out.push_back(kBase64Url[(v >> 12) & 63]);
    if (rest == 2) out.push_back(kBase64Url[(v >> 6) & 63]);
  }
  return out;
}

// Clears bytes first and fills it as it goes, so after a failure it may hold part of the output
// and must not be used.
bool Base64UrlDecode(std::string_view text, std::string& bytes) {
  bytes.clear();
  // A single character past a group of four carries six bits, too few for a byte.
  if (text.size() % 4 == 1) return false;
  bytes.reserve(text.size() / 4 * 3 + 2);
  // Bits already written out stay in acc and are shifted off its top; only the lowest bits count.
  // After 2 characters 12 - 8 = 4 are pending, after 3 two, after 4 none.
  std::uint32_t acc = 0;
  int bits = 0;
  for (const char c : text) {
    const int s = Sextet(c);
    if (s < 0) return false;
    acc = (acc << 6) | static_cast<std::uint32_t>(s);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      bytes.push_back(static_cast<char>((acc >> bits) & 0xff));
    }
  }
  // The bits left over are padding: a canonical encoding leaves them zero.
  return (acc & ((1u << bits) - 1)) == 0;
}

// Drops any '#' part the address already has, since the reader takes everything after the first
// '#' as the recording.
std::string WatchLink(std::string_view address, std::string_view bytes) {
  std::string link(address.substr(0, address.find('#')));
  link += '#';
  link += Base64UrlEncode(bytes);
  return link;
}

bool LooksLikeLink(std::string_view text) { return text.find('#') != std::string_view::npos; }

// Only splits and decodes the text. If it returns false, bytes may be unchanged, empty or partly
// filled.
bool RecordingBytesFromLink(std::string_view text, std::string& bytes, std::string& error) {
  if (text.size() > kMaxLinkChars) {
    error = "the link is longer than any recording's";
    return false;
  }
  const std::size_t hash = text.find('#');
  if (hash == std::string_view::npos) {
    error = "the link holds no '#' and no recording after it";
    return false;
  }
  // Blanks are trimmed only at the ends; one inside the payload, or a second '#', fails as a wrong
  // character.
  const std::string_view payload = Trimmed(text.substr(hash + 1));
  if (payload.empty()) {
    error = "the link holds no recording after its '#'";
    return false;
  }
  // Leftover bits that are not zero also make this fail. Cutting characters off the end can cause
  // that, so it too is reported as cut short.
  if (!Base64UrlDecode(payload, bytes)) {
    // Every character one of base64url's: only the length is wrong.
    const bool clean = std::all_of(payload.begin(), payload.end(), [](char c) { return Sextet(c) >= 0; });
    error = clean ? "the link is cut short" : "the link's recording holds characters a watch link never has";
    return false;
  }
  return true;
}

}  // namespace pipelink
