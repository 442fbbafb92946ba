// The colour numbers the game draws with, each named once. A colour number
// shows the register of the same number, except 6 and 8..15, which show
// registers 20 and 56..63 (so 8..11 are the same shades as 56..59, and the
// ramp's four steps are colours 12..15 as well as 60..63). palette.cpp loads
// the registers.
#pragma once

namespace pipelink::colour {

inline constexpr int kBlack = 0;
// Registers 1 and 2, plums: the board's frames and the edges of a square.
inline constexpr int kPlumDark = 1, kPlum = 2;
// Registers 3..5, yellows: the cursor's link. Register 4 walks on the closing
// screen.
inline constexpr int kYellowDark = 3, kYellow = 4, kYellowLight = 5;
// The grey shades: register 20 (shown by colour 6), 7 and 56.
inline constexpr int kGreyDark = 6, kGrey = 7, kGreyLight = 56;
// The blue shades: the panel, the bevels and the dimmed cells.
inline constexpr int kBlueDark = 57, kBlue = 58, kBlueLight = 59;
// The panel's background, the spent part of the time bar and the band the
// closing walls leave behind.
inline constexpr int kPanel = kBlue;
// The ramp, red during play and yellow once solved, darkest first, by the
// colour numbers 12..15 ...
inline constexpr int kRamp1 = 12, kRamp2 = 13, kRamp3 = 14, kRamp4 = 15;
// ... and by the registers' own numbers 60..63.
inline constexpr int kRampRegister1 = 60, kRampRegister3 = 62, kRampRegister4 = 63;

}  // namespace pipelink::colour
