#include "terminal_key_decoder.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "console.h"
#include "pc_keys.h"
#include "text.h"

namespace platform {
namespace {

std::string ext(std::uint8_t scan_code) { return extended_key(scan_code); }

// Decodes `bytes` arriving at once, then lets the Esc timeout pass.
std::string decode_all(std::string_view bytes) {
  KeyDecoder decoder;
  KeyQueue keys;
  decoder.feed(bytes, 0, keys);
  decoder.expire(decoder.deadline_us(), keys);
  EXPECT_TRUE(decoder.pending().empty());
  return std::string(keys.begin(), keys.end());
}

struct Case {
  std::string bytes;
  std::string keys;
};

TEST(KeyDecoder, DecodesKeysOfXtermAndVt220) {
  const std::vector<Case> cases = {
      {"a", "a"},
      {"Hans", "Hans"},
      {"\r", "\r"},
      {"\n", "\r"},
      {"\r\n", "\r"},   // a pasted Windows line end is one Enter
      {"\r\r", "\r\r"},
      {"\x7f", "\b"},
      {"\b", "\b"},
      {"\t", "\t"},
      {"\x01", "\x01"},  // Ctrl+A as on a PC
      {std::string("\0", 1), ""},
      {"ä", "\x84"},
      {"Öß", "\x99\xe1"},
      {"█", "\xdb"},
      {"€", ""},         // not in code page 437
      // Glyphs of control codes would pass for Enter, Esc, Backspace, Tab, Delete.
      {"♪←◘○⌂x", "x"},
      {"\x1b[A", ext(scan::up)},
      {"\x1b[B", ext(scan::down)},
      {"\x1b[C", ext(scan::right)},
      {"\x1b[D", ext(scan::left)},
      {"\x1bOA", ext(scan::up)},
      {"\x1bOD", ext(scan::left)},
      {"\x1b[1;5A", ext(scan::up)},  // Ctrl+Up
      {"\x1b[1;2D", ext(scan::left)},
      {"\x1b[H", ext(scan::home)},
      {"\x1b[F", ext(scan::end)},
      {"\x1bOH", ext(scan::home)},
      {"\x1bOF", ext(scan::end)},
      {"\x1b[1~", ext(scan::home)},
      {"\x1b[7~", ext(scan::home)},
      {"\x1b[4~", ext(scan::end)},
      {"\x1b[8~", ext(scan::end)},
      {"\x1b[2~", ext(scan::insert)},
      {"\x1b[3~", ext(scan::del)},
      {"\x1b[3;5~", ext(scan::del)},
      {"\x1b[5~", ext(scan::page_up)},
      {"\x1b[6~", ext(scan::page_down)},
      {"\x1bOP", ext(59)},
      {"\x1bOS", ext(62)},
      {"\x1b[1;2P", ext(59)},
      {"\x1b[11~", ext(59)},
      {"\x1b[15~", ext(63)},
      {"\x1b[17~", ext(64)},
      {"\x1b[21~", ext(68)},
      {"\x1b[[A", ext(59)},  // Linux console F1
      {"\x1b[[E", ext(63)},
      {"\x1b[Z", ext(15)},   // Shift+Tab
      {"\x1bOM", "\r"},      // keypad Enter in application mode
      {"\x1bOp", "0"},
      {"\x1b", "\x1b"},
      {"\x1b\x1b", "\x1b\x1b"},
      {"\x1b[P", ext(scan::del)},  // st's Delete outside keypad mode
      {"\x1b[1;5P", ext(59)},     // Ctrl+F1
      // Dropped: unknown keys, replies, mouse reports, pastes' brackets.
      {"\x1b[25~", ""},  // F13, which the PC has not
      {"\x1b[99~", ""},
      {"\x1b[5;10R", ""},
      {"\x1b[?1;2c", ""},
      {"\x1b[<0;10;5M", ""},
      {"\x1b[200~x\x1b[201~", "x"},
      {"\x1b[2A", ""},
      {"\x1bOz", ""},
      {"\x1bO<A", ""},
      // Broken sequences are dropped up to the byte that broke them.
      {"\x1b[1\x01", "\x01"},
      {"a\x1b[3;\rb", "a\rb"},
      // Invalid UTF-8.
      {"\xff", ""},
      {"\xc3", ""},
      {"\xc3x", "x"},
      {"\xc0\xa4", ""},          // overlong
      {"\xed\xa0\x80", ""},      // surrogate
      {"\xf4\x90\x80\x80", ""},  // beyond U+10FFFF
      {"\x80\x80ü", "\x81"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode_all(c.bytes), c.keys) << "bytes: " << testing::PrintToString(c.bytes);
  }
}

// The same key with Ctrl as xterm sends it, where the modifier is a
// parameter: CSI 3;5~ for CSI 3~, CSI 1;5P for SS3 P.
std::vector<std::string> with_ctrl(std::string_view sequence) {
  if (sequence.size() > 2 && sequence.starts_with("\x1b[") && sequence.back() == '~') {
    return {std::string(sequence.substr(0, sequence.size() - 1)) + ";5~"};
  }
  if (sequence.size() == 3 && sequence.starts_with("\x1bO")) {
    return {"\x1b[1;5" + std::string(1, sequence.back())};
  }
  return {};
}

// Every named key reaches the program alike from a terminal and from the
// browser: each sequence of the table (as it is and with Ctrl) decodes to
// the table's key, and so does the key's browser name; no sequence and no
// browser name stands for two keys, and no key lacks a terminal's form.
TEST(KeyDecoder, EveryPcKeyDecodesAlikeFromTerminalAndBrowser) {
  std::set<std::string> sequences;
  std::set<std::pair<std::string_view, bool>> browser_keys;
  for (const PcKey& key : pc_keys()) {
    SCOPED_TRACE(std::string(key.shift ? "Shift+" : "") + std::string(key.browser_key));
    const std::string expected = key.key_text();
    EXPECT_TRUE(browser_keys.insert({key.browser_key, key.shift}).second) << "listed twice";
    const PcKey* from_browser = pc_key_by_browser_key(key.browser_key, key.shift);
    ASSERT_NE(from_browser, nullptr);
    EXPECT_EQ(from_browser->key_text(), expected);
    int forms = 0;
    for (std::string_view sequence : key.sequences) {
      if (sequence.empty()) continue;
      ++forms;
      EXPECT_TRUE(sequences.insert(std::string(sequence)).second)
          << testing::PrintToString(std::string(sequence)) << " stands for two keys";
      EXPECT_EQ(decode_all(sequence), expected) << testing::PrintToString(std::string(sequence));
      for (const std::string& modified : with_ctrl(sequence)) {
        EXPECT_EQ(decode_all(modified), expected) << testing::PrintToString(modified);
      }
    }
    EXPECT_GT(forms, 0) << "no terminal's form";
  }
  // F11 and F12 in particular, which browsers and terminals both send.
  EXPECT_EQ(decode_all("\x1b[23~"), ext(133));
  EXPECT_EQ(decode_all("\x1b[24;2~"), ext(134));
  EXPECT_EQ(pc_key_by_browser_key("F12", false)->key_text(), ext(134));
  // Shift changes only Tab; Shift+Up is Up, as from a terminal.
  EXPECT_EQ(pc_key_by_browser_key("ArrowUp", true)->key_text(), ext(scan::up));
  EXPECT_EQ(pc_key_by_browser_key("Tab", true)->key_text(), ext(15));
  EXPECT_EQ(pc_key_by_browser_key("Tab", false)->key_text(), "\t");
  EXPECT_EQ(pc_key_by_browser_key("Unidentified", false), nullptr);
}

// Alt with a key gives the same PC Alt code from a terminal (Esc and the
// character, shifted or not) as from the browser (the key's place).
TEST(KeyDecoder, EveryAltKeyDecodesAlikeFromTerminalAndBrowser) {
  std::set<char> characters;
  for (const PcAltKey& key : pc_alt_keys()) {
    SCOPED_TRACE(std::string(key.browser_code));
    const PcAltKey* from_browser = pc_alt_key_by_browser_code(key.browser_code);
    ASSERT_NE(from_browser, nullptr);
    EXPECT_EQ(from_browser->scan_code, key.scan_code);
    for (char c : key.characters) {
      EXPECT_TRUE(characters.insert(c).second) << testing::PrintToString(c) << " on two keys";
      EXPECT_EQ(decode_all(std::string("\x1b") + c), ext(key.scan_code)) << testing::PrintToString(c);
    }
  }
  EXPECT_EQ(pc_alt_key_by_browser_code("IntlBackslash"), nullptr);
}

// Alt+key arrives as Esc and the key at once: the PC's extended Alt keys,
// which the line editors ignore, never the Esc that clears the line.
TEST(KeyDecoder, AltKeysAreExtendedKeys) {
  const std::vector<Case> cases = {
      {"\x1bx", ext(45)},
      {"\x1bX", ext(45)},    // alone: Alt+Shift+X, not the start of a string
      {"\x1bq", ext(16)},
      {"\x1bm", ext(50)},
      {"\x1b" "1", ext(120)},
      {"\x1b" "0", ext(129)},
      {"\x1b\x7f", ext(14)},  // Alt+Backspace
      {"\x1b\b", ext(14)},
      {"\x1b\r", ext(28)},
      {"\x1b[", ext(26)},    // Alt+[ alone, not the start of a sequence
      {"\x1bO", ext(24)},
      {"\x1b]", ext(27)},
      {"\x1bP", ext(25)},
      {"\x1b ", " "},        // no Alt code: the key itself
      {"\x1b\x1b[A", ext(scan::up)},  // rxvt's Alt+Up: Up, as Ctrl and Shift give
      {"\x1b\x1b" "x", "\x1b" + ext(45)},
      {"\x1bä", "\x84"},
      {"\x1b\x01", ""},      // Ctrl+Alt+A
      {"a\x1b" "bc", "a" + ext(48) + "c"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode_all(c.bytes), c.keys) << "bytes: " << testing::PrintToString(c.bytes);
  }
}

// Replies to queries and overlong sequences never turn into typed text.
TEST(KeyDecoder, DropsStringsAndOverlongSequencesWhole) {
  const std::string overlong = "\x1b[" + [] {
    std::string params;
    for (int i = 0; i < 16; ++i) params += "1;";
    return params;
  }() + "5A";
  const std::vector<Case> cases = {
      {"\x1b]11;rgb:0000/0000/0000\x1b\\x", "x"},  // OSC reply, ended by ST
      {"\x1b]10;rgb:aaaa/aaaa/aaaa\ax", "x"},        // ended by BEL
      {"\x1bP1$r0;38:2::1:2:3m\x1b\\y", "y"},      // DCS reply
      {"\x1bP>|xterm(390)\x1b\\", ""},
      {"\x1b_Gi=1;OK\x1b\\", ""},                  // APC
      {"\x1b]0;t\x18z", "z"},                        // cancelled by CAN
      {"\x1b]0;t\x1b[A", ext(scan::up)},            // a new sequence ends the string
      {"\x1b]" + std::string(5000, 'a') + "\a!", "!"},
      {overlong, ""},
      {overlong + "b", "b"},
      {"\x1bO" + std::string(40, '1') + "A", ""},
      {"\x1b[" + std::string(40, '1') + "\x01", "\x01"},  // broken off, the rest decoded
      {"\r\x1b[" + std::string(40, ':') + "\n", "\r\r"},  // the LF no longer follows the CR
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decode_all(c.bytes), c.keys) << "bytes: " << testing::PrintToString(c.bytes);
    // The same however the bytes are split in two reads.
    for (std::size_t split = 1; split < c.bytes.size(); ++split) {
      KeyDecoder decoder;
      KeyQueue keys;
      decoder.feed(std::string_view(c.bytes).substr(0, split), 0, keys);
      decoder.feed(std::string_view(c.bytes).substr(split), 0, keys);
      decoder.expire(decoder.deadline_us(), keys);
      ASSERT_EQ(std::string(keys.begin(), keys.end()), c.keys)
          << testing::PrintToString(c.bytes) << " split at " << split;
    }
  }
}

TEST(KeyDecoder, StringCutOffByAPauseEnds) {
  KeyDecoder decoder;
  KeyQueue keys;
  decoder.feed("\x1b]11;rgb", 0, keys);
  EXPECT_EQ(decoder.deadline_us(), KeyDecoder::kStringTimeoutUs);
  decoder.expire(KeyDecoder::kStringTimeoutUs, keys);
  EXPECT_EQ(decoder.deadline_us(), kForever);
  decoder.feed("ok", 2 * KeyDecoder::kStringTimeoutUs, keys);
  EXPECT_EQ(std::string(keys.begin(), keys.end()), "ok");
}

TEST(KeyDecoder, LoneEscWaitsForTheTimeout) {
  KeyDecoder decoder;
  KeyQueue keys;
  decoder.feed("\x1b", 1000, keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(decoder.deadline_us(), 1000 + KeyDecoder::kEscapeTimeoutUs);
  decoder.expire(1000 + KeyDecoder::kEscapeTimeoutUs - 1, keys);
  EXPECT_TRUE(keys.empty());
  decoder.expire(1000 + KeyDecoder::kEscapeTimeoutUs, keys);
  EXPECT_EQ(std::string(keys.begin(), keys.end()), "\x1b");
  EXPECT_EQ(decoder.deadline_us(), kForever);
}

TEST(KeyDecoder, SequenceSplitOverReadsIsOneKey) {
  // Every split point of a few sequences, the rest arriving within the timeout.
  for (std::string bytes : {"\x1b[3~", "\x1b[1;5A", "\x1bOP", "\x1b[[B", "ä", "€x"}) {
    for (std::size_t split = 1; split < bytes.size(); ++split) {
      KeyDecoder decoder;
      KeyQueue keys;
      decoder.feed(bytes.substr(0, split), 0, keys);
      decoder.expire(KeyDecoder::kEscapeTimeoutUs - 1, keys);
      decoder.feed(bytes.substr(split), KeyDecoder::kEscapeTimeoutUs - 1, keys);
      decoder.expire(10 * KeyDecoder::kEscapeTimeoutUs, keys);
      EXPECT_EQ(std::string(keys.begin(), keys.end()), decode_all(bytes))
          << testing::PrintToString(bytes) << " split at " << split;
      EXPECT_FALSE(keys.empty());
    }
  }
}

TEST(KeyDecoder, EscThenSequenceLaterAreTwoKeys) {
  KeyDecoder decoder;
  KeyQueue keys;
  decoder.feed("\x1b", 0, keys);
  decoder.expire(KeyDecoder::kEscapeTimeoutUs, keys);
  decoder.feed("[A", 2 * KeyDecoder::kEscapeTimeoutUs, keys);
  EXPECT_EQ(std::string(keys.begin(), keys.end()), "\x1b[A");
}

TEST(KeyDecoder, PendingBytesCarryOver) {
  KeyDecoder first;
  KeyQueue keys;
  first.feed("x\x1b[3", 0, keys);
  EXPECT_EQ(first.pending(), "\x1b[3");
  KeyDecoder second;
  second.restore_pending(first.pending(), 500);
  second.feed("~", 600, keys);
  EXPECT_EQ(std::string(keys.begin(), keys.end()), "x" + ext(scan::del));
}

TEST(KeyDecoder, LongPasteLosesNothing) {
  std::string text;
  for (int i = 0; i < 5000; ++i) text += "Grüße aus Köln " + std::to_string(i) + "\r";
  KeyDecoder decoder;
  KeyQueue keys;
  // Arbitrary read sizes, as a pty delivers them.
  for (std::size_t at = 0; at < text.size(); at += 4095) {
    decoder.feed(std::string_view(text).substr(at, 4095), 0, keys);
  }
  decoder.expire(KeyDecoder::kEscapeTimeoutUs, keys);
  EXPECT_EQ(std::string(keys.begin(), keys.end()), utf8_to_cp437(text));
}

// Random bytes in random pieces, weighted towards the bytes sequences are
// made of: the decoder must never crash, never keep unbounded input and only
// ever emit well-formed keys (a 0 byte always followed by a scan code).
TEST(KeyDecoder, RandomBytesGiveOnlyWellFormedKeys) {
  const std::string alphabet =
      "\x1b[O;0123456789~ABCDHFPQRSZ\x7f\r\n\xc3\xa4\xe2\x96\x88\x80\xff?<M";
  std::mt19937 rng(12345);
  for (int run = 0; run < 2000; ++run) {
    KeyDecoder decoder;
    KeyQueue keys;
    std::int64_t now = 0;
    for (int piece = 0; piece < 20; ++piece) {
      std::string bytes;
      int length = static_cast<int>(rng() % 12);
      for (int i = 0; i < length; ++i) {
        bytes += rng() % 4 == 0 ? static_cast<char>(rng() % 256)
                                : alphabet[rng() % alphabet.size()];
      }
      now += static_cast<std::int64_t>(rng() % 80'000);
      decoder.expire(now, keys);
      decoder.feed(bytes, now, keys);
      ASSERT_LE(decoder.pending().size(), KeyDecoder::kMaxSequenceLength);
    }
    decoder.expire(decoder.deadline_us(), keys);
    ASSERT_TRUE(decoder.pending().empty());
    ASSERT_EQ(decoder.deadline_us(), kForever);
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == 0) {
        ASSERT_LT(i + 1, keys.size());
        ASSERT_NE(keys[i + 1], 0) << "scan code 0";
        ++i;
      } else {
        ASSERT_NE(keys[i], 0x7f);
        ASSERT_NE(keys[i], '\n');
      }
    }
  }
}

}  // namespace
}  // namespace platform
