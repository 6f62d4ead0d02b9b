#include "terminal_modes.h"

#include <gtest/gtest.h>

#include <string>

namespace platform {
namespace {

std::string leaving(std::string_view cut_rest, int row, int column) {
  char out[kMostLeaveBytes];
  return std::string(out, leave_bytes(out, cut_rest, row, column));
}

TEST(TerminalModes, EnteringAndLeavingComeFromTheOneTable) {
  EXPECT_EQ(kEnterBytes, "\x1b[?25l\x1b[?7l");
  // Undone in reverse: colours, scroll region, synchronized update, then
  // autowrap and the cursor.
  EXPECT_EQ(kLeaveBytes, "\x1b[0m\x1b[r\x1b[?2026l\x1b[?7h\x1b[?25h");
  for (const TerminalSetting& setting : kTerminalSettings) {
    EXPECT_NE(kLeaveBytes.find(setting.undo), std::string_view::npos);
    if (!setting.set.empty()) {
      EXPECT_NE(kEnterBytes.find(setting.set), std::string_view::npos);
    }
  }
}

// The way out sends nothing a terminal could draw: no control character but
// the escape that begins each sequence.
TEST(TerminalModes, LeavingBytesAreExactAndHoldNoOtherControlCharacter) {
  const std::string bytes = leaving({}, 15, 1);
  EXPECT_EQ(bytes, "\x1b[0m\x1b[r\x1b[?2026l\x1b[?7h\x1b[?25h\x1b[15;1H");
  EXPECT_EQ(leaving({}, 7, 80), std::string(kLeaveBytes) + "\x1b[7;80H");
  for (const std::string& way_out : {bytes, leaving("8;2;0;0;170m", 25, 80)}) {
    for (char c : way_out) {
      EXPECT_TRUE(c == '\x1b' || static_cast<unsigned char>(c) >= 0x20)
          << "control character " << int(c);
    }
  }
  // After a frame cut inside a colour sequence, its rest comes first.
  EXPECT_EQ(leaving("8;2;0;0;170m", 25, 80),
            "8;2;0;0;170m" + std::string(kLeaveBytes) + "\x1b[25;80H");
}

TEST(TerminalModes, RestOfACutSequenceOrCharacter) {
  struct Case {
    std::string_view bytes;
    std::size_t written;
    std::string_view rest;
  };
  const std::string_view frame = "\x1b[?2026h\x1b[3;5H\x1b[38;2;170;85;0mAB\xe2\x96\x88\x1b[K";
  for (const Case& c : {
           Case{frame, 0, ""},                       // nothing written yet
           Case{frame, frame.size(), ""},            // everything
           Case{frame, 8, ""},                       // between two sequences
           Case{frame, 1, "[?2026h"},                // after the escape alone
           Case{frame, 5, "26h"},                   // in the parameters
           Case{frame, 18, ";2;170;85;0m"},         // in a colour
           Case{frame, 31, ""},                      // between two letters
           Case{frame, 33, "\x96\x88"},              // inside a block character
           Case{frame, 34, "\x88"},
           Case{frame, 37, "K"},
           Case{"\x1b]P6aa5500x", 4, "aa5500"},       // the Linux console's palette
           Case{"\x1b]11;?\a" "x", 3, "1;?\a"},      // a string ended by BEL
           Case{"\x1b]11;?\x1b\\x", 7, "\\"},        // ... by ESC backslash
           Case{"\x1b" "7x", 1, "7"},                // a two-byte sequence
       }) {
    EXPECT_EQ(rest_of_cut_sequence(c.bytes, c.written), c.rest)
        << "after " << c.written << " of " << c.bytes.size();
  }
}

}  // namespace
}  // namespace platform
