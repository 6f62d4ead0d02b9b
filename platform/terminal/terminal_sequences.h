// The sequences the terminal face writes and reads, in one place: the
// escape byte that starts them all, the control sequence introducer, and the
// fixed sequences around frames, for the display modes and for questions to
// the terminal.
#pragma once

#include <string_view>

namespace platform {

inline constexpr char kEsc = '\x1b';

namespace term_seq {
// The start of every control sequence (CSI).
inline constexpr std::string_view kCsi = "\x1b[";
// Moves the cursor up a row, scrolling the region down at its top (RI).
inline constexpr std::string_view kReverseIndex = "\x1bM";

// Around frames.
inline constexpr std::string_view kBeginUpdate = "\x1b[?2026h";
inline constexpr std::string_view kEndUpdate = "\x1b[?2026l";
inline constexpr std::string_view kHideCursor = "\x1b[?25l";
inline constexpr std::string_view kShowCursor = "\x1b[?25h";
inline constexpr std::string_view kAutowrapOff = "\x1b[?7l";
inline constexpr std::string_view kAutowrapOn = "\x1b[?7h";
inline constexpr std::string_view kResetColours = "\x1b[0m";
inline constexpr std::string_view kClear = "\x1b[0m\x1b[H\x1b[2J";
inline constexpr std::string_view kDefaultBackground = "\x1b[49m";

// Erases and the scroll region.
inline constexpr std::string_view kEraseToLineEnd = "\x1b[K";
inline constexpr std::string_view kEraseBelow = "\x1b[J";
inline constexpr std::string_view kEraseScreen = "\x1b[2J";
inline constexpr std::string_view kResetScrollRegion = "\x1b[r";

// Questions and requests to the terminal.
inline constexpr std::string_view kAskCursorPosition = "\x1b[6n";
// Asks the terminal to make its window 25 rows by 80 columns (ignored where
// not allowed).
inline constexpr std::string_view kResizeTo80x25 = "\x1b[8;25;80t";
}  // namespace term_seq

}  // namespace platform
