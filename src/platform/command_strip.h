// The commands a mouse cannot give on the board (the hints, the view, give
// up, the shades, sound, end), as a strip of buttons a window draws beside
// the picture, in the letterbox, where there is room for it; where there is
// none, a small handle in the window's corner (shown for a while when the
// mouse moves) opens it over the picture's edge, and a key does the same. The strip is the window's, never
// the game's: it is drawn in window pixels around the 640x480 picture, which stays exactly as the game drew
// it.
//
// Give up and End ask first: the first click turns the button into a
// question, a second click within kConfirmMs gives the command. While the
// title and the letter play, a Skip button goes straight to the first level.
//
// After a game, a panel of the player's records takes the strip's place
// until Close or F9 puts it away; the strip's last button (Records, where
// Skip was) brings it back. Where the letterbox has no room for it, it lies
// over the picture's right edge, as the strip opened there does.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/picture.h"
#include "platform/platform.h"

namespace pipelink {

class CommandStrip {
 public:
  struct Command {
    std::string_view label;
    std::string_view key_name;  // shown beside the label
    Keystroke key;
    bool asks_first = false;
  };
  static constexpr int kCount = 11;
  static const std::array<Command, kCount>& Commands();
  static constexpr double kConfirmMs = 3000;
  // The handle stays this long after the mouse last moved.
  static constexpr double kHandleMs = 3000;

  // What a window does after the strip changed by itself.
  enum class Change { None, Repaint, Redraw };

  // The strip for a window of w x h whose picture is at place.
  void Layout(int w, int h, const PixelRect& place);
  // In the letterbox, always shown; otherwise behind the handle.
  bool Beside() const { return beside_; }
  // The buttons are on the window (beside the picture, or opened over it).
  bool Shown() const { return beside_ || open_; }
  // Some of it may lie over the picture (the strip opened there, the handle,
  // the records panel where the letterbox has no room for it): a window
  // draws it again over the picture's changes.
  bool OverPicture() const { return !beside_ || (records_shown_ && panel_over_); }
  // The key or the handle: opens or closes the strip over the picture (and
  // puts the records panel away that lay there). None when the strip is
  // beside the picture anyway.
  Change Toggle();

  // Skip shows while the title and the letter play and the machine can
  // skip them.
  Change OfferSkip(bool on);
  bool SkipOffered() const { return skip_offered_; }
  PixelRect SkipButton() const { return buttons_[kCount]; }
  // The same place holds Records once the game is over.
  PixelRect RecordsButton() const { return buttons_[kCount]; }

  // The game is over: the records panel with these lines, shown at once.
  Change OfferRecords(std::vector<std::string> lines);
  bool RecordsOffered() const { return records_offered_; }
  bool RecordsShown() const { return records_shown_; }
  // F9: the panel away, or back. None before a game is over.
  Change ToggleRecords();
  static constexpr std::string_view kRecordsKeyName = "F9";
  // The panel and its Close button (empty while it is not shown).
  PixelRect RecordsPanel() const { return records_shown_ ? panel_ : PixelRect{}; }
  PixelRect RecordsClose() const { return records_shown_ ? close_ : PixelRect{}; }
  // The panel's lines as drawn, each cut to its width.
  const std::vector<std::string>& RecordsRows() const { return rows_; }
  // The panel lies over the picture: the letterbox has no room for it.
  bool RecordsOverPicture() const { return panel_over_; }

  // The window rectangle of button i, and of the handle (empty when beside
  // or hidden).
  PixelRect Button(int i) const;
  PixelRect Handle() const { return HandleShown() ? handle_ : PixelRect{}; }
  bool HandleShown() const { return !beside_ && (open_ || handle_until_ > 0); }
  // Everything the strip draws on: repaint this after a change.
  PixelRect Area() const;
  // The rectangles Draw covers whole (the buttons shown, Skip's place, the
  // handle shown), for a window that paints them one by one; empty ones
  // are left out.
  std::vector<PixelRect> Pieces() const;

  // A press at window pixel (x, y) at ms (any clock that does not go back).
  struct Press {
    bool taken = false;                // on the strip or its handle: not the game's
    std::optional<Keystroke> command;  // the key it gives
    bool changed = false;              // what the strip shows changed: repaint Area()
    bool closed = false;               // the strip over the picture went away: redraw the picture
    bool skip = false;                 // Skip: the title and the letter are to go
  };
  Press PressAt(int x, int y, double ms);
  // The mouse moved over the window: the handle shows (Repaint) for a while.
  Change Moved(double ms);
  // Time passing: a question not answered in time is withdrawn (Repaint),
  // the handle goes when the mouse has been still (Redraw the picture it
  // was on).
  Change Tick(double ms);

  // Draws the strip's pixels inside clip (window pixels) into out, a
  // 0xAARRGGBB buffer whose first pixel is clip's top left corner and whose
  // rows are pitch pixels apart. Only the buttons and the handle are drawn;
  // the rest is left as it is.
  void Draw(const PixelRect& clip, std::uint32_t* out, int pitch) const;

 private:
  // The buttons are drawn (the panel is not in their place).
  bool ButtonsShown() const { return Shown() && !(records_shown_ && !panel_over_); }
  // The panel's place, its rows and its scale for the window laid out.
  void LayOutRecords();
  // What a change of the panel asks of the window.
  Change PanelChange() const { return beside_ && !panel_over_ ? Change::Repaint : Change::Redraw; }

  int window_w_ = 0, window_h_ = 0;
  PixelRect place_;
  bool beside_ = false;
  bool open_ = false;
  std::array<PixelRect, kCount + 1> buttons_{};  // the commands', then Skip's
  bool skip_offered_ = false;
  PixelRect handle_;
  int text_scale_ = 1;
  int asking_ = -1;  // the button that asks, or -1
  double asked_at_ = 0;
  double handle_until_ = 0;  // 0: hidden
  bool records_offered_ = false;
  bool records_shown_ = false;
  std::vector<std::string> lines_;  // as offered
  std::vector<std::string> rows_;   // wrapped to the panel's width
  PixelRect panel_, close_;
  bool panel_over_ = false;
  int panel_scale_ = 1;
};

}  // namespace pipelink
