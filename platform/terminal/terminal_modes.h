// The display settings the terminal face changes on the terminal, each with
// its undo, in one table: the bytes that enter them and the bytes that leave
// them again are both built from it. Besides, the sequences the face writes
// outside the frames, and what is needed to leave cleanly after a write that
// stopped halfway through a sequence.
//
// Everything the way out uses is async-signal-safe (no allocation), since the
// signal handlers leave through it.
#pragma once

#include <termios.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "terminal_renderer.h"

namespace platform {

// The line settings raw mode changes: input translations and flow control,
// line input, echo and the extended keys; output processing; eight-bit
// characters without parity; reads that return at once. Ctrl-C and Ctrl-Z
// stay signals.
inline constexpr tcflag_t kRawInputFlags =
    IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON;
inline constexpr tcflag_t kRawLocalFlags = ECHO | ECHONL | ICANON | IEXTEN;

// `original` in raw mode.
termios raw_settings(const termios& original);

struct TerminalSetting {
  std::string_view set;   // sent on entering (empty: set by the frames)
  std::string_view undo;  // sent on leaving
};

// In the order they are set. Leaving undoes them in reverse.
inline constexpr TerminalSetting kTerminalSettings[] = {
    // The program draws its own cursors.
    {term_seq::kHideCursor, term_seq::kShowCursor},
    // Writing the last column must never scroll.
    {term_seq::kAutowrapOff, term_seq::kAutowrapOn},
    // Set inside every frame and undone at its end; a frame cut short by a
    // signal leaves them set.
    {{}, term_seq::kEndUpdate},
    {{}, term_seq::kResetScrollRegion},
    {{}, term_seq::kResetColours},
};

// A short byte string kept in static storage.
template <std::size_t Capacity>
struct FixedBytes {
  std::array<char, Capacity> bytes{};
  std::size_t size = 0;
  constexpr void append(std::string_view text) {
    for (char c : text) bytes[size++] = c;
  }
  constexpr std::string_view view() const { return {bytes.data(), size}; }
};

namespace detail {
constexpr FixedBytes<64> joined_settings(bool leaving) {
  FixedBytes<64> out;
  constexpr std::size_t count = std::size(kTerminalSettings);
  for (std::size_t i = 0; i < count; ++i) {
    const TerminalSetting& setting = kTerminalSettings[leaving ? count - 1 - i : i];
    out.append(leaving ? setting.undo : setting.set);
  }
  return out;
}
inline constexpr FixedBytes<64> kEnter = joined_settings(false);
inline constexpr FixedBytes<64> kLeave = joined_settings(true);
}  // namespace detail

// Entering (and coming back after a suspension).
inline constexpr std::string_view kEnterBytes = detail::kEnter.view();
// Leaving: every setting of the table undone.
inline constexpr std::string_view kLeaveBytes = detail::kLeave.view();

// The cursor to (row, column), 1-based.
std::string cursor_to(int row, int column);

// Room for the whole way out: the rest of a cut sequence, the undos and the
// cursor's last place.
inline constexpr std::size_t kMostCutRest = 64;
inline constexpr std::size_t kMostLeaveBytes = kMostCutRest + 64 + 24;

// Async-signal-safe. Writes into `out` (room for kMostLeaveBytes) what
// leaves the terminal as it was: first `cut_rest` (the rest of a sequence or
// character that a write stopped in), then the undos of every setting, then
// the cursor to (row, column). Returns the length.
std::size_t leave_bytes(char* out, std::string_view cut_rest, int row, int column);

// Where a write of `bytes` stopped after `written` bytes: the bytes that
// complete the escape sequence or UTF-8 character it stopped in, empty when
// it stopped between two. So the way out finishes what the terminal has
// begun to read instead of cancelling it with a control character that some
// terminals draw.
std::string_view rest_of_cut_sequence(std::string_view bytes, std::size_t written);

}  // namespace platform
