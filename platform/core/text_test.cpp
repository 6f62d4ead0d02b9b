/*
 * Checks the conversions between code page 437 and Unicode, the UTF-8 decoder beneath them, and
 * the small text rules for length, case, blanks and centring. The conversion tests go both ways,
 * because several characters may lead to one code while a code leads back to just one character.
 * Malformed input is tested twice: as the '?' marks that whole strings receive, and as the length
 * the decoder reports for a single start.
 */
#include "text.h"

#include <gtest/gtest.h>

#include <set>

namespace platform {
namespace {

TEST(Cp437, EveryCodeHasItsOwnCharacterAndMapsBack) {
  std::set<char32_t> seen;
  std::string all;
  for (int code = 0; code < 256; ++code) {
    const char32_t ch = cp437_to_unicode(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(seen.insert(ch).second) << "code " << code << " repeats a character";
    // Holds only while the table enters the glyphs before the control characters and look-alikes,
    // since emplace keeps the first entry for a character.
    EXPECT_EQ(unicode_to_cp437(ch), code) << "code " << code;
    all += static_cast<char>(code);
  }
  EXPECT_EQ(utf8_to_cp437(cp437_string_to_utf8(all)), all);
}

TEST(Cp437, GlyphsOfTheScreen) {
  const std::pair<int, const char*> cases[] = {
      {0x01, "☺"}, {0x0D, "♪"}, {0x1B, "←"}, {0x1F, "▼"}, {0x41, "A"}, {0x7F, "⌂"},
      {0x80, "Ç"}, {0x81, "ü"}, {0x84, "ä"}, {0x8E, "Ä"}, {0x94, "ö"}, {0x99, "Ö"},
      {0x9A, "Ü"}, {0x9E, "₧"}, {0xAF, "»"}, {0xB0, "░"}, {0xB3, "│"}, {0xC4, "─"},
      {0xC9, "╔"}, {0xCD, "═"}, {0xDA, "┌"}, {0xDB, "█"}, {0xDC, "▄"}, {0xDF, "▀"},
      {0xE1, "ß"}, {0xE6, "µ"}, {0xFA, "·"}, {0xFE, "■"}, {0xFF, "\u00a0"},
  };
  for (const auto& [code, glyph] : cases)
    EXPECT_EQ(cp437_to_utf8(static_cast<std::uint8_t>(code)), glyph) << "code " << code;
  // Kept out of the table because its glyphs are C strings, which would end at the NUL and compare
  // as empty.
  EXPECT_EQ(cp437_to_utf8(0), std::string(1, '\0'));
}

TEST(Cp437, ControlKeysCrossAsThemselves) {
  EXPECT_EQ(utf8_to_cp437("\r\b\x1b"), "\r\b\x1b");
  // Code 13 is reached from both the carriage return and the note, but converts back to the note
  // alone.
  EXPECT_EQ(unicode_to_cp437(U'♪'), 13);
}

TEST(Cp437, UnknownAndInvalidTextBecomesQuestionMarks) {
  EXPECT_EQ(utf8_to_cp437("a€b"), "a?b");
  EXPECT_EQ(utf8_to_cp437("a\xC3"), "a?");              // cut short
  // A malformed sequence becomes a '?' for each part that is dropped.
  EXPECT_EQ(utf8_to_cp437("\xC0\xAF"), "??");           // overlong
  // ED allows no second byte above 9F, so it is dropped alone; A0 and 80 are then stray bytes of
  // their own, which makes three marks before the x.
  EXPECT_EQ(utf8_to_cp437("\xED\xA0\x80x"), "???x");    // surrogate
  EXPECT_FALSE(unicode_to_cp437(U'€'));
}

// Each shortest form passes; each malformed start is dropped as far as it
// could have begun a character, so the byte that broke it is looked at again.
TEST(Utf8, FirstCharacterOrThePartToDrop) {
  using Kind = Utf8Char::Kind;
  const struct {
    std::string_view bytes;
    Kind kind;
    std::size_t length;
    char32_t code;
  } cases[] = {
      {"A", Kind::character, 1, U'A'},
      {"\xc3\xa4x", Kind::character, 2, U'ä'},
      {"\xe2\x96\x88", Kind::character, 3, U'█'},
      {"\xf4\x8f\xbf\xbf", Kind::character, 4, U'\U0010FFFF'},
      {"\xe2\x96", Kind::incomplete, 2, 0},
      {"\x80", Kind::invalid, 1, 0},          // a stray continuation byte
      {"\xc0\x80", Kind::invalid, 1, 0},      // overlong
      {"\xe0\x80\x80", Kind::invalid, 1, 0},  // overlong
      {"\xed\xa0\x80", Kind::invalid, 1, 0},  // a surrogate
      {"\xf4\x90\x80\x80", Kind::invalid, 1, 0},  // beyond U+10FFFF
      {"\xe2\x96" "A", Kind::invalid, 2, 0},  // cut short by the next character
  };
  for (const auto& c : cases) {
    const Utf8Char ch = first_utf8_char(c.bytes);
    EXPECT_EQ(ch.kind, c.kind) << testing::PrintToString(c.bytes);
    EXPECT_EQ(ch.length, c.length) << testing::PrintToString(c.bytes);
    // The code has no meaning for the other two kinds, so the 0 in their rows is not compared.
    if (c.kind == Kind::character) {
      EXPECT_EQ(ch.code, c.code) << testing::PrintToString(c.bytes);
    }
  }
}

TEST(TextRules, LengthCaseAndBlanks) {
  EXPECT_EQ(text_length("Grüße, █!"), 9u);
  EXPECT_EQ(upper_ascii("äbc ßz"), "äBC ßZ");
  EXPECT_EQ(trim_blanks("  a b  "), "a b");
  // The tab stays, and so does nothing behind it but the a, because only code 32 counts as a
  // blank.
  EXPECT_EQ(trim_blanks("\ta "), "\ta");
  EXPECT_EQ(trim_blanks("   "), "");
}

TEST(TextRules, CentredColumnRoundsHalvesToEven) {
  const std::pair<std::size_t, int> cases[] = {
      {0, 40}, {1, 40}, {2, 39}, {3, 38}, {5, 38}, {7, 36}, {9, 36}, {27, 26}, {80, 0},
  };
  for (const auto& [length, column] : cases) EXPECT_EQ(centred_column(length), column) << length;
}

}  // namespace
}  // namespace platform
