// The recording's bytes: what goes in comes out, and what is damaged, cut,
// of another version or another revision is refused with a line saying so.
#include "platform/recording.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace pipelink {
namespace {

// The tests encode and decode against this revision. It is below 128, so it takes one byte as a
// varint, and the byte offsets worked out further down rely on that.
constexpr std::uint32_t kRevision = 7;

// Covers a mix of cases for the encoder: each input kind used here, repeated waits (3 and 3,
// 70'000 and 70'000), a time that steps back and a seed with its top bit set. Tests that patch
// bytes at fixed offsets depend on these values, the seed above all.
Recording Sample() {
  Recording r;
  r.revision = kRevision;
  // With bit 63 set, the varint needs all ten bytes, since nine carry only 63 bits.
  r.seed = 0xfedcba9876543210ULL;
  r.skip_intro = true;
  // The LL keeps the product in 64 bits: 12 * 3600 * 1'000'000 is 43'200'000'000, too much for a
  // 32-bit int.
  r.day_start_us = 12LL * 3600 * 1'000'000 + 345'678;
  using K = RecordedInput::Kind;
  using R = RecordedInput::Reached;
  // Waits never go down from one input to the next, but times may: the pointer's 8'999'000 follows
  // the jump's 9'000'000, so a time difference has to be able to be negative.
  r.inputs = {
      {K::Key, R::AtWaitEnd, 3, 24'000, Keystroke::Plain('f'), {}},
      {K::Key, R::EndedWait, 3, 24'500, Keystroke::Extended(72), {}},
      {K::Jump, R::AtWaitEnd, 900, 9'000'000, {}, {}},
      {K::Pointer, R::AtWaitEnd, 901, 8'999'000, {}, PointerCommand::DragStretch(-5, 600, 639, 0, true)},
      {K::Pointer,
       R::EndedKeyWait,
       70'000,
       600'000'000,
       {},
       PointerCommand::At(PointerCommand::Kind::Tap, 10, 479)},
      {K::Key, R::EndedKeyWait, 70'000, 600'000'001, Keystroke::Plain(27), {}},
  };
  // 57.125 is exact in binary, and the round trip is compared with ==.
  r.end = {RecordedEnd::When::AtWait, 70'001, 3, 12, 34, 57.125, 0x0123456789abcdefULL};
  return r;
}

// The checksum made right again after a change, so the reader looks past it.
void Reseal(std::string& bytes) {
  // Shorter strings have no room for a checksum, and size() - 4 would wrap around. The fuzz test
  // does cut recordings this short.
  if (bytes.size() < 4) return;
  // The sum covers everything except its own last four bytes, which are then overwritten lowest
  // byte first.
  const std::uint32_t c = Crc32(std::string_view(bytes).substr(0, bytes.size() - 4));
  for (int i = 0; i < 4; ++i) bytes[bytes.size() - 4 + i] = static_cast<char>(c >> (8 * i));
}

TEST(Recording, WhatIsWrittenIsReadBack) {
  const Recording r = Sample();
  Recording back;
  std::string error;
  ASSERT_TRUE(DecodeRecording(EncodeRecording(r), kRevision, back, error)) << error;
  EXPECT_EQ(back, r);
  // Decoded into the same object, which still holds six inputs, so the reader must also clear what
  // was there before.
  Recording empty;
  empty.revision = kRevision;
  ASSERT_TRUE(DecodeRecording(EncodeRecording(empty), kRevision, back, error)) << error;
  EXPECT_EQ(back, empty);
}

TEST(Recording, AKeyTakesAFewBytes) {
  Recording r;
  r.revision = kRevision;
  // Subtracting a recording with no inputs leaves only the cost of the keys. The count stays one
  // byte, as 100 is below 128.
  const std::string bare = EncodeRecording(r);
  for (int i = 0; i < 100; ++i)
    r.inputs.push_back({RecordedInput::Kind::Key,
                        RecordedInput::Reached::AtWaitEnd,
                        40LL * i,
                        320'000LL * i,
                        Keystroke::Plain('f'),
                        {}});
  // Keys a third of a second apart: a tag, a code, a varint of waits and
  // three bytes of microseconds.
  EXPECT_LE(EncodeRecording(r).size() - bare.size(), 100u * 6);
}

TEST(Recording, DamagedOrForeignBytesAreRefusedByName) {
  const std::string good = EncodeRecording(Sample());
  struct Case {
    const char* what;
    std::string bytes;
    std::uint32_t revision;
    const char* says;
  };
  std::string flipped = good;
  // Byte 10 lies inside the seed's varint (bytes 4 to 13), and 0x20 leaves the continuation bit
  // alone. The bytes would still parse as another seed, so only the checksum can tell.
  flipped[10] = static_cast<char>(flipped[10] ^ 0x20);
  std::string version = good;
  // Not resealed on purpose: the expected line names the version, so the version must be looked at
  // before the checksum.
  version[2] = 9;
  std::string trailing = good.substr(0, good.size() - 4) + "x";
  // Four placeholder bytes for Reseal to overwrite; the stray "x" then sits under a correct
  // checksum.
  trailing += "0000";
  Reseal(trailing);
  std::string flags = good;
  flags[3 + 1 + 10] = 0x7f;  // after the revision (one byte) and the seed (ten)
  Reseal(flags);
  const Case cases[] = {
      {"empty", "", kRevision, "empty"},
      {"another format", "GIF89a", kRevision, "not a Pipelink recording"},
      {"cut after the magic", good.substr(0, 2), kRevision, "cut short"},
      {"cut in the middle", good.substr(0, good.size() / 2), kRevision, "checksum"},
      {"one bit changed", flipped, kRevision, "checksum"},
      {"another version", version, kRevision, "recording version 9 is unknown"},
      {"another revision", good, kRevision + 1, "made by game revision 7: this program plays revision 8"},
      {"bytes after the end", trailing, kRevision, "after its end"},
      {"unknown options", flags, kRevision, "play options"},
      {"too large", std::string(kMaxRecordingBytes + 1, 'P'), kRevision, "larger than"},
  };
  for (const Case& c : cases) {
    Recording r;
    std::string error;
    EXPECT_FALSE(DecodeRecording(c.bytes, c.revision, r, error)) << c.what;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << c.what;
  }
}

TEST(Recording, ACountLargerThanTheBytesIsRefusedBeforeAllocating) {
  Recording r;
  r.revision = kRevision;
  std::string bytes = EncodeRecording(r);
  // The count (0) is the byte before the end's; say a million inputs instead.
  const std::size_t at = bytes.size() - 4 - 21 - 1;  // the end: 5 one-byte fields, 16 fixed
  // Guards the offset above: if the layout changes, the test stops here instead of patching some
  // other field.
  ASSERT_EQ(bytes[at], 0);
  // As a varint, seven bits at a time from the lowest: 0 + 0 + (0x40 << 14) = 1'048'576.
  bytes.replace(at, 1, "\x80\x80\x40");
  Reseal(bytes);
  std::string error;
  EXPECT_FALSE(DecodeRecording(bytes, kRevision, r, error));
  EXPECT_NE(error.find("cut short"), std::string::npos) << error;
}

TEST(Recording, Base64UrlRoundTripsEveryLengthAndRefusesOtherCharacters) {
  std::string bytes;
  // Pass n encodes n bytes, so lengths 0 to 69 meet each remainder modulo 3, and with it each form
  // of the last group.
  for (int n = 0; n < 70; ++n) {
    const std::string text = Base64UrlEncode(bytes);
    EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
              std::string::npos);
    std::string back;
    ASSERT_TRUE(Base64UrlDecode(text, back)) << n;
    EXPECT_EQ(back, bytes);
    bytes.push_back(static_cast<char>(n * 37 + 200));
  }
  std::string out;
  // "A" holds six bits, less than one byte. The others bring in padding, the standard alphabet's +
  // and /, UTF-8 bytes and a space.
  for (const char* bad : {"A", "AB=C", "AB+/", "ABC\xc3\xa9", "AB C", "AAB"})
    EXPECT_FALSE(Base64UrlDecode(bad, out)) << bad;  // "AAB": bits left over that are not zero
}

TEST(Recording, ALinkIsAnyAddressThenTheRecording) {
  const std::string bytes = EncodeRecording(Sample());
  const std::string link = WatchLink("https://example.org/play/?seed=4#old", bytes);
  // rfind from position 0 matches only a prefix: the query stays, while "#old" gives way to the
  // recording.
  EXPECT_EQ(link.rfind("https://example.org/play/?seed=4#", 0), 0u);
  for (const std::string& text : {link, "file:///home/me/../../etc/passwd#" + Base64UrlEncode(bytes),
                                  "  #" + Base64UrlEncode(bytes) + "\n"}) {
    std::string back, error;
    ASSERT_TRUE(RecordingBytesFromLink(text, back, error)) << error;
    EXPECT_EQ(back, bytes);
  }
  struct Case {
    std::string text;
    const char* says;
  };
  const std::string payload = Base64UrlEncode(bytes);
  const Case cases[] = {
      {"https://example.org/", "no '#'"},
      {"https://example.org/#", "no recording"},
      {"https://example.org/#" + payload.substr(0, payload.size() - 3), "cut short"},
      {"https://example.org/#" + payload.substr(0, payload.size() - 2), "cut short"},
      {"https://example.org/#" + payload.substr(0, 1), "cut short"},
      {"https://example.org/#" + payload.substr(0, 5) + "%20" + payload.substr(5), "characters"},
  };
  for (const Case& c : cases) {
    std::string back, error;
    Recording r;
    // Either step may refuse. The && stops at the first that does, so error holds that step's
    // line.
    EXPECT_FALSE(RecordingBytesFromLink(c.text, back, error) && DecodeRecording(back, kRevision, r, error))
        << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

// Every mutation of a good recording, sealed again or not, is read or
// refused with a line; none crashes, hangs or allocates by a wild count (the
// sanitizer build runs this too).
TEST(RecordingFuzz, MutatedRecordingsAreReadOrRefused) {
  const std::string good = EncodeRecording(Sample());
  // A fixed seed gives the same mutations on each run, so a failure can be repeated.
  std::mt19937_64 rng(32);
  int read = 0;
  for (int i = 0; i < 100'000; ++i) {
    std::string bytes = good;
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int e = 0; e < edits; ++e) {
      // An earlier edit may have emptied the string; position 0 avoids a modulo by zero and is
      // still valid for insert, erase and resize.
      const std::size_t at = bytes.empty() ? 0 : rng() % bytes.size();
      switch (rng() % 5) {
        case 0:
          if (!bytes.empty()) bytes[at] = static_cast<char>(rng());
          break;
        case 1:
          if (!bytes.empty()) bytes[at] = static_cast<char>(bytes[at] ^ (1 << (rng() % 8)));
          break;
        case 2:
          bytes.insert(at, 1 + rng() % 3, static_cast<char>(0xff));
          break;
        case 3:
          bytes.erase(at, 1 + rng() % 3);
          break;
        default:
          bytes.resize(at);
          break;
      }
    }
    // Odd rounds get a matching checksum and so reach the field parsing; even rounds keep whatever
    // the edits left.
    if (i % 2) Reseal(bytes);
    Recording r;
    std::string error;
    if (DecodeRecording(bytes, kRevision, r, error)) {
      ++read;
      // An input takes at least one byte, so more inputs than bytes would mean a count was
      // believed unchecked.
      EXPECT_LE(r.inputs.size(), bytes.size());
      for (std::size_t k = 1; k < r.inputs.size(); ++k) EXPECT_GE(r.inputs[k].wait, r.inputs[k - 1].wait);
    } else {
      ASSERT_FALSE(error.empty());
      ASSERT_EQ(error.find('\n'), std::string::npos);
    }
    std::string link = "x#" + Base64UrlEncode(bytes), back;
    // May hit the '#' as well as the payload. Steps of 3 against the reseal's 2 give all four
    // combinations.
    if (i % 3 == 0) link[rng() % link.size()] = static_cast<char>(rng());
    // The result is ignored: here it only matters that both calls return.
    if (RecordingBytesFromLink(link, back, error)) DecodeRecording(back, kRevision, r, error);
  }
  // Without this the test would also pass if every mutation were refused.
  EXPECT_GT(read, 0);  // the resealed ones reach the fields
}

}  // namespace
}  // namespace pipelink
