/*
 * Places, draws and hit-tests a set of command buttons, a small handle and a records panel around
 * or over a picture in a window. Layout works out the rectangles from the window and picture
 * sizes, and presses, repaint areas and drawing all read those same rectangles, so it has to run
 * first and again after a resize. Calls that alter the strip return a Change: Repaint when
 * painting the strip again is enough, Redraw when the picture under it has to come back. The strip
 * keeps no clock: questions and the handle expire through the times handed to PressAt, Moved and
 * Tick.
 */
#include "platform/command_strip.h"

#include <algorithm>

#include "platform/font8x8.h"
#include "platform/pc_keys.h"

namespace pipelink {

namespace {

constexpr int kMargin = 8;
constexpr int kGap = 6;
constexpr int kPad = 6;
// The narrowest bar beside the picture that takes the strip, and the
// lowest bar under it.
constexpr int kLeastBesideWidth = 96;
constexpr int kLeastButtonHeight = 20;
constexpr int kMostButtonHeight = 44;
constexpr int kMostColumnWidth = 220;
constexpr int kLeastRowButtonWidth = 72;
constexpr int kHandleSide = 24;
constexpr int kOpenWidth = 150;
// The records panel: no wider than this in the bar under the picture.
constexpr int kMostPanelWidth = 520;

constexpr std::uint32_t kOpaque = 0xff000000u;
constexpr std::uint32_t kFace = 0x1c1c1c, kEdge = 0x666666, kText = 0xeeeeee, kKeyText = 0x9a9a9a;
constexpr std::uint32_t kAskFace = 0x6a1c1c, kAskEdge = 0xd05050;

bool Inside(const PixelRect& r, int x, int y) {
  return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}

// The commands' buttons and Skip's.
constexpr int kSlots = CommandStrip::kCount + 1;

// Lays the slots out in a column inside area, from its top; false when
// they do not fit.
bool Column(const PixelRect& area, std::array<PixelRect, kSlots>& out) {
  const int n = kSlots;
  // With 12 slots the 11 gaps take 66 pixels. An area 464 high gives (464 - 66) / 12 = 33 per
  // button, and an area under 306 falls below the least height of 20.
  const int bh = std::min(kMostButtonHeight, (area.h - (n - 1) * kGap) / n);
  // The caller has already taken the margins off area.w, so they come off the least width too: 96
  // - 16 = 80. On false, out is left untouched.
  if (bh < kLeastButtonHeight || area.w < kLeastBesideWidth - 2 * kMargin) return false;
  const int used = n * bh + (n - 1) * kGap;
  int y = area.y + (area.h - used) / 2;
  for (int i = 0; i < n; ++i, y += bh + kGap) out[i] = {area.x, y, area.w, bh};
  return true;
}

// line cut into rows of at most letters characters, at blanks where it has
// them; the rows after the first are indented by two.
void Wrap(std::string_view line, int letters, std::vector<std::string>& rows) {
  // Rows after the first hold letters - 2 characters, so 3 is the least that still takes one off
  // the line each time round; with less the loop would not end.
  letters = std::max(letters, 3);
  bool first = true;
  // The test comes last so that an empty line still gives one empty row.
  do {
    const std::size_t room = static_cast<std::size_t>(first ? letters : letters - 2);
    std::string_view row = line;
    if (row.size() > room) {
      // One character beyond the room is searched, so a word that fills the row exactly stays
      // whole: "abcd ef" with room for 4 finds the blank at 4 and gives "abcd". With no blank, or
      // only a leading one, the word is cut at the room.
      const std::size_t blank = line.substr(0, room + 1).rfind(' ');
      row = line.substr(0, blank == std::string_view::npos || blank == 0 ? room : blank);
    }
    rows.push_back((first ? "" : "  ") + std::string(row));
    // The blanks at the cut go too, so a continued row starts with its own two-blank indent and no
    // more.
    line.remove_prefix(row.size());
    while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    first = false;
  } while (!line.empty());
}

int CloseHeight(int scale) { return std::max(kLeastButtonHeight, 8 * scale + 12); }

// The longest blank-free run of the lines.
int LongestWord(const std::vector<std::string>& lines) {
  std::size_t most = 0;
  for (const std::string& line : lines) {
    std::size_t run = 0;
    for (const char c : line) {
      run = c == ' ' ? 0 : run + 1;
      most = std::max(most, run);
    }
  }
  return static_cast<int>(most);
}

// The panel's height for rows of text at scale: its title, the rows, Close.
int PanelHeight(std::size_t rows, int scale) {
  // Each row takes 10 pixels per scale step, 8 for the glyph and 2 between rows. Five rows at
  // scale 1 need 6 + 8 + 6 + 50 + 6 + 20 + 6 = 102.
  return kPad + 8 * scale + kGap + static_cast<int>(rows) * 10 * scale + kGap + CloseHeight(scale) + kPad;
}

}  // namespace

const std::array<CommandStrip::Command, CommandStrip::kCount>& CommandStrip::Commands() {
  // A command's index here is also its index in buttons_ and the value asking_ holds, so the order
  // sets the order on screen. An added entry needs kCount raised with it.
  static const std::array<Command, kCount> commands{{
      {"Hint", "a", Keystroke::Plain('a')},
      {"Hint on", "A", Keystroke::Plain('A')},
      {"Fix this", "r", Keystroke::Plain('r')},
      {"Whole", "W", Keystroke::Plain('w')},
      {"Centre", "Space", Keystroke::Plain(pc::kSpace)},
      {"Give up", "F1", Keystroke::Extended(pc::kF1), true},
      {"Swap", "F4", Keystroke::Extended(pc::kF4)},
      {"Shades", "F5", Keystroke::Extended(pc::kF5)},
      {"Blackout", "F6", Keystroke::Extended(pc::kF6)},
      {"Sound", "F8", Keystroke::Extended(pc::kF8)},
      {"End", "Esc", Keystroke::Plain(pc::kEsc), true},
  }};
  return commands;
}

void CommandStrip::Layout(int w, int h, const PixelRect& place) {
  window_w_ = w;
  window_h_ = h;
  place_ = place;
  // A pending question is dropped by a new layout, while open_, the offers and the handle's time
  // carry over.
  asking_ = -1;
  beside_ = false;
  const int right = w - place.x - place.w;
  const int below = h - place.y - place.h;
  // The bar at the right is tried first, and the bar below only when the right one is too narrow.
  // A column that fails for lack of height goes straight to the handle.
  if (right >= kLeastBesideWidth) {
    // A bar 320 wide beside a picture ending at x = 640 gives a column of min(220, 304) = 220 at
    // 640 + (320 - 220) / 2 = 690.
    const int cw = std::min(kMostColumnWidth, right - 2 * kMargin);
    const int x = place.x + place.w + (right - cw) / 2;
    beside_ = Column({x, kMargin, cw, h - 2 * kMargin}, buttons_);
  } else if (below >= kLeastButtonHeight + 2 * kMargin &&
             (w - 2 * kMargin) / kSlots >= kLeastRowButtonWidth) {
    const int bh = std::min(kMostButtonHeight, below - 2 * kMargin);
    // A window 1280 wide gives (1280 - 16 - 66) / 12 = 99 per button. The row is then 12 * 99 + 66
    // = 1254 wide and starts at x = 13.
    const int bw = std::min(kMostColumnWidth, (w - 2 * kMargin - (kSlots - 1) * kGap) / kSlots);
    const int used = kSlots * bw + (kSlots - 1) * kGap;
    const int y = place.y + place.h + (below - bh) / 2;
    for (int i = 0; i < kSlots; ++i) buttons_[i] = {(w - used) / 2 + i * (bw + kGap), y, bw, bh};
    beside_ = true;
  }
  handle_ = {std::max(0, w - kHandleSide - 4), 4, kHandleSide, kHandleSide};
  // Reached when neither bar took the strip, including when Column refused above. The buttons are
  // still placed, ready for Toggle to open them under the handle at the right edge.
  if (!beside_) {
    const int cw = std::min(kOpenWidth, std::max(1, w - 8));
    const int top = handle_.y + handle_.h + kGap;
    if (!Column({std::max(0, w - cw - 4), top, cw, std::max(0, h - top - 4)}, buttons_)) {
      // A window too small for a column: the buttons as small as they come.
      const int bh = std::max(1, (h - top - 4) / kSlots);
      for (int i = 0; i < kSlots; ++i) buttons_[i] = {std::max(0, w - cw - 4), top + i * bh, cw, bh};
    }
  }
  // The slots share one size, so the first one decides the text scale for them all.
  text_scale_ = buttons_[0].w >= 200 && buttons_[0].h >= 36 ? 2 : 1;
  // Has to come last, since it reads beside_, buttons_ and handle_ as just set.
  LayOutRecords();
}

// Runs for a new window and for new lines, and works out the panel whether it is shown or not, so
// ToggleRecords needs no layout of its own.
void CommandStrip::LayOutRecords() {
  panel_ = close_ = {};
  panel_over_ = false;
  rows_.clear();
  if (!records_offered_) return;
  const auto rows_for = [&](int width, int scale) {
    std::vector<std::string> rows;
    for (const std::string& line : lines_) Wrap(line, (width - 2 * kPad) / (8 * scale), rows);
    return rows;
  };
  // In the letterbox: the strip's column beside the picture, or the bar
  // under it.
  PixelRect room;
  // Without a letterbox place room stays empty, both scales below are passed over and the panel
  // ends up over the picture.
  if (beside_) {
    const int right = window_w_ - place_.x - place_.w;
    const int below = window_h_ - place_.y - place_.h;
    // The same test as in Layout, so the panel lands in the bar that holds the buttons.
    if (right >= kLeastBesideWidth) {
      room = {buttons_[0].x, kMargin, buttons_[0].w, window_h_ - 2 * kMargin};
    } else {
      const int pw = std::min(kMostPanelWidth, window_w_ - 2 * kMargin);
      room = {(window_w_ - pw) / 2, place_.y + place_.h + kMargin, pw, below - 2 * kMargin};
    }
  }
  // At twice the font's size only where no word is cut.
  for (const int scale : {2, 1}) {
    const int letters = (room.w - 2 * kPad) / (8 * scale);
    // Continued rows lose two letters to the indent, so a word has to fit in letters - 2. A room
    // 220 wide at scale 2 has 208 / 16 = 13 letters and takes words of up to 11.
    if (room.Empty() || letters < 1 || (scale == 2 && letters - 2 < LongestWord(lines_))) continue;
    std::vector<std::string> rows = rows_for(room.w, scale);
    const int ph = PanelHeight(rows.size(), scale);
    // Too tall at scale 2 means another try at scale 1, where more letters fit in a row and each
    // row is lower.
    if (ph > room.h) continue;
    panel_ = {room.x, room.y + (room.h - ph) / 2, room.w, ph};
    panel_scale_ = scale;
    rows_ = std::move(rows);
    break;
  }
  if (panel_.Empty()) {
    // No room in the letterbox: over the picture's right edge, under the
    // handle, as the strip opens there; rows that do not fit are left out.
    panel_over_ = true;
    panel_scale_ = 1;
    const int pw = std::min(kOpenWidth, std::max(1, window_w_ - 8));
    const int top = handle_.y + handle_.h + kGap;
    const int most = std::max(1, window_h_ - top - 4);
    rows_ = rows_for(pw, 1);
    while (!rows_.empty() && PanelHeight(rows_.size(), 1) > most) rows_.pop_back();
    // The height is capped as well, because title and Close alone may be taller than the space
    // left once every row is gone.
    panel_ = {std::max(0, window_w_ - pw - 4), top, pw, std::min(most, PanelHeight(rows_.size(), 1))};
  }
  // In a capped panel Close shrinks to what lies between the paddings, but keeps at least one
  // pixel.
  const int ch = std::min(CloseHeight(panel_scale_), std::max(1, panel_.h - 2 * kPad));
  close_ = {panel_.x + kPad, panel_.y + panel_.h - kPad - ch, std::max(1, panel_.w - 2 * kPad), ch};
}

CommandStrip::Change CommandStrip::Toggle() {
  if (beside_) return Change::None;
  asking_ = -1;
  // Panel and open strip share the same place over the picture, so the key swaps one for the
  // other. Redraw is asked for because the two need not cover the same pixels.
  if (records_shown_) {
    // The panel lay where the strip opens.
    records_shown_ = false;
    open_ = true;
    return Change::Redraw;
  }
  open_ = !open_;
  // Closing ends the handle's time too, so it goes with the strip until the mouse moves again.
  if (!open_) handle_until_ = 0;
  // Opening only adds pixels on top, while closing uncovers the picture.
  return open_ ? Change::Repaint : Change::Redraw;
}

CommandStrip::Change CommandStrip::OfferRecords(std::vector<std::string> lines) {
  lines_ = std::move(lines);
  // Set before LayOutRecords, which returns early with an empty panel while nothing is offered.
  // PanelChange is asked afterwards because it depends on where the panel landed.
  records_offered_ = true;
  records_shown_ = true;
  asking_ = -1;
  if (!beside_) open_ = false;
  LayOutRecords();
  return PanelChange();
}

CommandStrip::Change CommandStrip::ToggleRecords() {
  if (!records_offered_) return Change::None;
  records_shown_ = !records_shown_;
  asking_ = -1;
  // Over the picture the panel replaces the open strip. Putting it away does not open the strip
  // again.
  if (records_shown_ && !beside_) open_ = false;
  return PanelChange();
}

PixelRect CommandStrip::Button(int i) const { return buttons_[static_cast<std::size_t>(i)]; }

PixelRect CommandStrip::Area() const {
  // Starts from the handle's place even while it is hidden, so the area still covers the spot it
  // has just left.
  PixelRect a = beside_ ? PixelRect{} : handle_;
  for (const PixelRect& r : Pieces()) a = Union(a, r);
  return a;
}

std::vector<PixelRect> CommandStrip::Pieces() const {
  std::vector<PixelRect> pieces;
  if (HandleShown()) pieces.push_back(handle_);
  // In the letterbox the panel's place is drawn shown or not: the bar's
  // black when it is put away.
  if (records_offered_ && (records_shown_ || !panel_over_)) pieces.push_back(panel_);
  if (Shown()) {
    for (int i = 0; i < kCount; ++i) pieces.push_back(buttons_[static_cast<std::size_t>(i)]);
    // Beside the picture the last slot counts even with nothing offered, because Draw blackens it
    // then.
    if (skip_offered_ || records_offered_ || beside_) pieces.push_back(SkipButton());
  }
  std::erase_if(pieces, [](const PixelRect& r) { return r.Empty(); });
  return pieces;
}

// Tests run from what lies on top downwards: handle, panel, buttons. A press in a gap between
// buttons is not taken.
CommandStrip::Press CommandStrip::PressAt(int x, int y, double ms) {
  Press p;
  const auto tell = [&p](Change c) {
    p.changed = c == Change::Repaint;
    p.closed = c == Change::Redraw;
  };
  if (HandleShown() && Inside(handle_, x, y)) {
    p.taken = true;
    tell(Toggle());
    // The handle's own face differs between open and closed, so it needs painting even when Toggle
    // reports Redraw; closing therefore sets both changed and closed.
    p.changed = true;
    return p;
  }
  if (records_shown_ && Inside(panel_, x, y)) {
    p.taken = true;
    if (Inside(close_, x, y)) tell(ToggleRecords());
    // A press elsewhere on the panel is taken without effect, so it reaches neither the buttons
    // beneath nor the game.
    return p;
  }
  if (!ButtonsShown()) return p;
  // Skip and Records share one slot. Skip is tested first and returns, so it wins while both are
  // offered, as it does in Draw.
  if (skip_offered_ && Inside(SkipButton(), x, y)) {
    p.taken = true;
    p.skip = true;
    return p;
  }
  if (records_offered_ && Inside(RecordsButton(), x, y)) {
    p.taken = true;
    tell(ToggleRecords());
    return p;
  }
  for (int i = 0; i < kCount; ++i) {
    if (!Inside(buttons_[static_cast<std::size_t>(i)], x, y)) continue;
    p.taken = true;
    const Command& c = Commands()[static_cast<std::size_t>(i)];
    // Asked at 1000, a second press on the same button up to 4000 gives the command, and one at
    // 4001 asks anew. Pressing the other asking button moves the question there.
    if (c.asks_first && !(asking_ == i && ms - asked_at_ <= kConfirmMs)) {
      asking_ = i;
      asked_at_ = ms;
      p.changed = true;
      return p;
    }
    // Read before asking_ is cleared: the strip looks different only if a question was showing, on
    // this button or another.
    p.changed = asking_ >= 0;
    asking_ = -1;
    p.command = c.key;
    return p;
  }
  return p;
}

CommandStrip::Change CommandStrip::OfferSkip(bool on) {
  if (on == skip_offered_) return Change::None;
  skip_offered_ = on;
  // Beside the picture the slot is painted either way, so no picture has to come back. Over the
  // picture, taking Skip away may uncover some of it.
  if (beside_) return Change::Repaint;
  if (!open_) return Change::None;
  return on ? Change::Repaint : Change::Redraw;
}

CommandStrip::Change CommandStrip::Moved(double ms) {
  if (beside_) return Change::None;
  const bool was = HandleShown();
  // Zero means hidden, so the end time is kept at 1 or more whatever the clock reads.
  handle_until_ = std::max(ms + kHandleMs, 1.0);
  return was ? Change::None : Change::Repaint;
}

CommandStrip::Change CommandStrip::Tick(double ms) {
  Change c = Change::None;
  // Strictly later than the limit, matching the <= in PressAt: at exactly kConfirmMs the question
  // still stands.
  if (asking_ >= 0 && ms - asked_at_ > kConfirmMs) {
    asking_ = -1;
    c = Change::Repaint;
  }
  if (handle_until_ > 0 && ms > handle_until_) {
    handle_until_ = 0;
    // An open strip keeps its handle whatever the time, so nothing vanishes then.
    if (!open_) c = Change::Redraw;
  }
  return c;
}

namespace {

// Draws into out (clip's pixels) what lies in both r and clip.
struct Canvas {
  const PixelRect& clip;
  std::uint32_t* out;
  int pitch;
  void Fill(const PixelRect& r, std::uint32_t c) const {
    // Window coordinates are cut to clip here and made relative to it below: with clip at (100,
    // 50), pixel (103, 52) is out + 2 * pitch + 3. A rectangle outside clip writes nothing.
    const int x1 = std::max(r.x, clip.x), x2 = std::min(r.x + r.w, clip.x + clip.w);
    const int y1 = std::max(r.y, clip.y), y2 = std::min(r.y + r.h, clip.y + clip.h);
    for (int y = y1; y < y2; ++y)
      std::fill_n(out + static_cast<std::ptrdiff_t>(y - clip.y) * pitch + (x1 - clip.x), std::max(0, x2 - x1),
                  c | kOpaque);
  }
  void Frame(const PixelRect& r, std::uint32_t face, std::uint32_t edge) const {
    // The whole rectangle goes down in the edge colour first, and the face inset by one pixel
    // leaves the border.
    Fill(r, edge);
    Fill({r.x + 1, r.y + 1, r.w - 2, r.h - 2}, face);
  }
  // Text in the 8x8 font at scale s, cut at the right edge limit.
  void Text(int x, int y, std::string_view text, int s, std::uint32_t c, int limit) const {
    for (const char ch : text) {
      // A glyph that would cross the limit is dropped whole, along with the rest of the text.
      if (x + 8 * s > limit) return;
      const auto rows = Font8x8Glyph(static_cast<unsigned char>(ch));
      for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
          if (rows[static_cast<std::size_t>(row)] & (0x80 >> col)) Fill({x + col * s, y + row * s, s, s}, c);
      x += 8 * s;
    }
  }
};

}  // namespace

// Everything goes through Canvas, which cuts it to clip, so the result is the same whether a
// window draws Area() at once or the pieces one by one.
void CommandStrip::Draw(const PixelRect& clip, std::uint32_t* out, int pitch) const {
  const Canvas canvas{clip, out, pitch};
  if (HandleShown()) {
    canvas.Frame(handle_, open_ ? 0x3a3a3a : kFace, kEdge);
    // Three bars: a menu.
    const int bw = handle_.w - 10;
    for (int i = 0; i < 3; ++i) canvas.Fill({handle_.x + 5, handle_.y + 6 + i * 5, bw, 2}, kText);
  }
  // A button: its label, and its key at the right where there is room.
  const auto button = [&](const PixelRect& b, std::string_view label, std::string_view key_name, bool asking,
                          int s) {
    canvas.Frame(b, asking ? kAskFace : kFace, asking ? kAskEdge : kEdge);
    const int ty = b.y + (b.h - 8 * s) / 2;
    const int key_w = static_cast<int>(key_name.size()) * 8 * s;
    const int label_w = static_cast<int>(label.size()) * 8 * s;
    // "Blackout" with "F6" at scale 1 needs 64 + 16 + 18 + 4 = 102 pixels; a narrower button shows
    // the label alone.
    const bool with_key = label_w + key_w + 3 * kPad + 4 * s <= b.w;
    canvas.Text(b.x + kPad, ty, label, s, kText, b.x + b.w - kPad);
    if (with_key) canvas.Text(b.x + b.w - kPad - key_w, ty, key_name, s, kKeyText, b.x + b.w - kPad + 1);
  };
  // Comes before the buttons, which can lie in the same column and are then painted on top of this
  // black.
  if (records_offered_ && !records_shown_ && !panel_over_) canvas.Fill(panel_, 0);
  if (Shown()) {
    const int s = text_scale_;
    const bool buttons = ButtonsShown();
    if (buttons && skip_offered_) {
      button(SkipButton(), "Skip", "", false, s);
    } else if (buttons && records_offered_) {
      button(RecordsButton(), "Records", kRecordsKeyName, false, s);
    } else if (beside_) {
      canvas.Fill(SkipButton(), 0);  // the letterbox's black where Skip was
    }
    for (int i = 0; i < kCount; ++i) {
      const PixelRect& b = buttons_[static_cast<std::size_t>(i)];
      const Command& c = Commands()[static_cast<std::size_t>(i)];
      if (!buttons) {
        // Clears what the panel, drawn afterwards, may not cover when it is smaller than the
        // column of buttons.
        canvas.Fill(b, 0);  // the panel in their place
        continue;
      }
      const bool asking = asking_ == i;
      button(b, asking ? std::string_view("Sure?") : c.label, c.key_name, asking, s);
    }
  }
  if (records_shown_) {
    const int s = panel_scale_;
    const PixelRect& p = panel_;
    const int limit = p.x + p.w - kPad + 1;
    canvas.Frame(p, kFace, kEdge);
    canvas.Text(p.x + kPad, p.y + kPad, "Records", s, kText, limit);
    int y = p.y + kPad + 8 * s + kGap;
    for (const std::string& row : rows_) {
      // Stops a row from running into Close.
      if (y + 8 * s > close_.y) break;
      canvas.Text(p.x + kPad, y, row, s, kText, limit);
      y += 10 * s;
    }
    button(close_, "Close", kRecordsKeyName, false, s);
  }
}

}  // namespace pipelink
