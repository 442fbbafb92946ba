// What the replay tool writes, read back and compared with what was meant:
// the writer's bytes on disk, through a pipe and a FIFO, small and far larger
// than any buffer; a shot decoded pixel by pixel; a dump parsed field by field.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>
#include <thread>

#include "flow/flow.h"
#include "game/game.h"
#include "key_script.h"
#include "output_file.h"
#include "png_shot.h"
#include "replay.h"
#include "replay/tool_process.h"

namespace pipelink {
namespace {

namespace fs = std::filesystem;
using test::ReadWhole;
using test::ScratchFolder;

std::string RandomBytes(std::size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

// "" when got is want; else where they part, without printing megabytes.
std::string Mismatch(const std::string& got, const std::string& want) {
  if (got == want) return "";
  std::size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  return std::to_string(got.size()) + " bytes, not " + std::to_string(want.size()) + "; they part at byte " +
         std::to_string(at);
}

// Everything fd gives until its end, read on a thread of its own so a
// writer of more than the pipe holds can finish.
class Drain {
 public:
  explicit Drain(std::function<int()> open_fd)
      : thread_([this, open_fd] {
          const int fd = open_fd();
          char buf[65536];
          for (ssize_t n; fd >= 0 && (n = read(fd, buf, sizeof buf)) != 0;) {
            if (n > 0) got_.append(buf, static_cast<std::size_t>(n));
            if (n < 0 && errno != EINTR) break;
          }
          if (fd >= 0) close(fd);
        }) {}
  std::string Take() {
    thread_.join();
    return std::move(got_);
  }

 private:
  std::string got_;
  std::thread thread_;
};

TEST(WrittenBytes, EveryByteArrivesWhereverItGoes) {
  // Up to several times a pipe's buffer and the writer's own reads and
  // writes; 0 and 1 for the edges.
  for (const std::size_t size :
       {std::size_t{0}, std::size_t{1}, std::size_t{4095}, std::size_t{65537}, std::size_t{3 << 20} + 11}) {
    SCOPED_TRACE(size);
    const std::string bytes = RandomBytes(size, static_cast<unsigned>(size));
    ScratchFolder d;
    std::string error;
    auto write = [&](const std::string& path, std::ostream& out) {
      EXPECT_TRUE(WriteOutputFile(path, bytes, out, error)) << path << ": " << error;
    };
    std::ostringstream unused;

    write(d / "new.bin", unused);
    EXPECT_EQ(Mismatch(ReadWhole(d / "new.bin"), bytes), "") << "a new name";

    std::ofstream(d / "old.bin") << std::string(2 * size + 100, 'x');
    write(d / "old.bin", unused);
    EXPECT_EQ(Mismatch(ReadWhole(d / "old.bin"), bytes), "") << "a longer file replaced";

    std::ofstream(d / "target.bin") << "old";
    fs::create_symlink("target.bin", d / "link");
    write(d / "link", unused);
    EXPECT_EQ(Mismatch(ReadWhole(d / "target.bin"), bytes), "") << "a link's target";

    // A regular file open here, reached through /proc: written from its end.
    std::ofstream(d / "open.bin") << "kept";
    const int open_fd = open((d / "open.bin").c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(open_fd, 0);
    write("/dev/fd/" + std::to_string(open_fd), unused);
    close(open_fd);
    EXPECT_EQ(Mismatch(ReadWhole(d / "open.bin"), "kept" + bytes), "") << "an open file";

    std::ostringstream out;
    out << "before ";
    write("-", out);
    EXPECT_EQ(Mismatch(out.str(), "before " + bytes), "") << "standard output";

    int pipe_fds[2];
    ASSERT_EQ(pipe2(pipe_fds, O_CLOEXEC), 0);
    Drain from_pipe([&] { return pipe_fds[0]; });
    write("/dev/fd/" + std::to_string(pipe_fds[1]), unused);
    close(pipe_fds[1]);
    EXPECT_EQ(Mismatch(from_pipe.Take(), bytes), "") << "a pipe";

    ASSERT_EQ(mkfifo((d / "fifo").c_str(), 0600), 0);
    Drain from_fifo([&] { return open((d / "fifo").c_str(), O_RDONLY | O_CLOEXEC); });
    write(d / "fifo", unused);
    EXPECT_EQ(Mismatch(from_fifo.Take(), bytes), "") << "a FIFO";
  }
}

// The tool's own standard output, a pipe: shots and dumps of a level, far
// more than the pipe holds, are the bytes the same run writes to files.
TEST(WrittenBytes, OutputsThroughTheToolsStandardOutputArriveWhole) {
  ScratchFolder d;
  std::ofstream(d / "k.txt") << "20000 space\n40000 space\n";
  std::vector<std::string> args = {"--keys", "k.txt", "--until", "62000"};
  std::vector<std::string> files;
  for (int ms = 59000; ms <= 61000; ms += 500) {
    const std::string at = std::to_string(ms) + ":";
    args.insert(args.end(), {"--shot", at + "-", "--shot", at + at + "png", "--dump", at + "-", "--dump",
                             at + at + "json"});
    files.insert(files.end(), {at + "png", at + "json"});
  }
  const test::ToolRun run = test::RunTool(args, d.path().string());
  ASSERT_EQ(run.code, kExitOk) << run.err;
  // At each moment its shots, then its dumps.
  std::string expected;
  for (const std::string& f : files) expected += ReadWhole(d / f);
  ASSERT_GT(expected.size(), 3u * 65536);
  EXPECT_EQ(nlohmann::json::parse(ReadWhole(d / "61000:json"))["phase"], "level");
  EXPECT_EQ(Mismatch(run.out, expected), "");
}

struct Decoded {
  int width = 0, height = 0;
  std::vector<std::uint32_t> rgb;  // 0x00RRGGBB
};

// The PNG read back by libpng: empty when it is not a whole 8-bit RGB PNG.
std::optional<Decoded> DecodePng(const std::string& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, file.data(), file.size())) return std::nullopt;
  const bool rgb = image.format == PNG_FORMAT_RGB;
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) || !rgb) {
    png_image_free(&image);
    return std::nullopt;
  }
  Decoded d;
  d.width = static_cast<int>(image.width);
  d.height = static_cast<int>(image.height);
  for (std::size_t i = 0; i + 2 < bytes.size(); i += 3)
    d.rgb.push_back((std::uint32_t{bytes[i]} << 16) | (std::uint32_t{bytes[i + 1]} << 8) | bytes[i + 2]);
  return d;
}

// An entry's colour worked out here from its register, as the DAC shows it.
std::uint32_t ColourOf(const Graphics& gfx, int entry) {
  const Rgb6 c = gfx.Register(Graphics::kEntryRegister[entry]);
  return (std::uint32_t{Expand6(c.r)} << 16) | (std::uint32_t{Expand6(c.g)} << 8) | Expand6(c.b);
}

// Pixels that differ between the picture and the screen's entries; a few
// named for the failure message.
std::string Differences(const Decoded& png, const Graphics& gfx) {
  if (png.width != Graphics::kWidth || png.height != Graphics::kHeight)
    return std::to_string(png.width) + "x" + std::to_string(png.height);
  std::ostringstream s;
  int wrong = 0;
  for (int y = 0; y < Graphics::kHeight; ++y)
    for (int x = 0; x < Graphics::kWidth; ++x) {
      const std::uint32_t want = ColourOf(gfx, gfx.EntryAt(x, y));
      const std::uint32_t got = png.rgb[static_cast<std::size_t>(y) * Graphics::kWidth + x];
      if (got != want && ++wrong <= 3)
        s << std::hex << " (" << std::dec << x << "," << y << ") " << std::hex << got << " not " << want;
    }
  if (wrong == 0) return "";
  return std::to_string(wrong) + " pixels differ:" + s.str();
}

TEST(WrittenBytes, AShotDecodesToTheScreensColours) {
  Graphics gfx;
  // Every entry a colour of its own, each channel from its own register bits.
  for (int e = 0; e < 16; ++e)
    gfx.SetRGBPalette(Graphics::kEntryRegister[e], 4 * e, 63 - 4 * e, (e * 23) % 64);
  // Stripes of every entry, a pixel of each in the corners and at the edges.
  for (int e = 0; e < 16; ++e) {
    gfx.SetFillStyle(1, e);
    gfx.Bar(e * 40, 10 + e, e * 40 + 39, 470 - e);
  }
  for (auto [x, y, e] :
       {std::tuple{0, 0, 1}, {639, 0, 2}, {0, 479, 3}, {639, 479, 4}, {320, 0, 5}, {0, 240, 6}})
    gfx.PutPixel(x, y, e);
  const auto png = DecodePng(EncodePng(gfx));
  ASSERT_TRUE(png) << "not an 8-bit RGB PNG";
  EXPECT_EQ(Differences(*png, gfx), "");
}

// The tool's shot and dump of a moment of a level, read back, against the
// same run played here with its screen and state taken at that moment.
TEST(WrittenBytes, TheToolsShotAndDumpAreTheScreenAndStateOfTheirMoment) {
  constexpr std::int64_t kMoment = 61000;
  const std::string keys = "20000 space\n40000 space\n60000 right\n+300 down\n+300 a\n";
  ScratchFolder d;
  std::ofstream(d / "k.txt") << keys;
  const test::ToolRun run = test::RunTool({"--seed", "7", "--keys", "k.txt", "--until", "62000", "--shot",
                                           "61000:a.png", "--dump", "61000:a.json"},
                                          d.path().string());
  ASSERT_EQ(run.code, kExitOk) << run.err;

  auto sys = std::make_unique<HeadlessPlatform>(7);
  auto game = std::make_unique<Game>(*sys);
  KeyScript script;
  std::string error;
  ASSERT_TRUE(ParseKeyScript(keys, script, error)) << error;
  for (const auto& k : script.keys) sys->AddKey(k.ms, k.key);
  sys->SetUntil(62000);
  sys->SetEndWhenScriptUsedUp(false);
  Graphics seen;
  Board board;
  double time_left = 0;
  int cursor_x = 0, cursor_y = 0;
  sys->At(kMoment, [&] {
    seen = game->Gfx;
    board = game->CurrentBoard;
    time_left = game->Clock.TimeLeft;
    cursor_x = game->Cursor.CursorX;
    cursor_y = game->Cursor.CursorY;
  });
  try {
    RunGame(*game);
  } catch (const RunEnded&) {
  }

  const auto png = DecodePng(ReadWhole(d / "a.png"));
  ASSERT_TRUE(png) << "not an 8-bit RGB PNG";
  EXPECT_EQ(Differences(*png, seen), "");

  const nlohmann::json j = nlohmann::json::parse(ReadWhole(d / "a.json"));
  EXPECT_EQ(j["time_ms"], kMoment);
  EXPECT_EQ(j["phase"], "level");
  EXPECT_EQ(j["TimeLeft"], time_left);
  EXPECT_EQ(j["CursorX"], cursor_x);
  EXPECT_EQ(j["CursorY"], cursor_y);
  for (int r = 0; r < Graphics::kRegisters; ++r) {
    const Rgb6 c = seen.Register(r);
    EXPECT_EQ(j["registers"][r], nlohmann::json({c.r, c.g, c.b})) << "register " << r;
  }
  const nlohmann::json& b = j["board"];
  EXPECT_EQ(b["Width"], board.Width);
  EXPECT_EQ(b["Height"], board.Height);
  EXPECT_EQ(b["EntryX"], board.EntryX);
  EXPECT_EQ(b["ExitY"], board.ExitY);
  for (int x = 0; x <= board.Width + 1; ++x)
    for (int y = 0; y <= board.Height + 1; ++y) {
      const Cell& c = board.At(x, y);
      const nlohmann::json& cell = b["cells"][x][y];
      EXPECT_EQ(cell["Kind"], static_cast<int>(c.Kind)) << x << "," << y;
      EXPECT_EQ(cell["LinkId"], c.LinkId) << x << "," << y;
      EXPECT_EQ(cell["Lit"], c.Lit) << x << "," << y;
    }
}

}  // namespace
}  // namespace pipelink
