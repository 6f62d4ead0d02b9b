#include "psf_font.h"

#include <gtest/gtest.h>

#include <string>

#include "text.h"

namespace platform {
namespace {

// A PSF 1 font of 256 glyphs, 16 rows each, glyph g filled with byte g, and
// a Unicode table giving each glyph the characters of `table[g]`.
std::string psf1(const std::vector<std::vector<char16_t>>& table, int height = 16) {
  std::string bytes = {'\x36', '\x04', '\x02', static_cast<char>(height)};
  for (int g = 0; g < 256; ++g) bytes += std::string(static_cast<std::size_t>(height), static_cast<char>(g));
  for (int g = 0; g < 256; ++g) {
    if (static_cast<std::size_t>(g) < table.size()) {
      for (char16_t ch : table[static_cast<std::size_t>(g)]) {
        bytes += static_cast<char>(ch & 0xFF);
        bytes += static_cast<char>(ch >> 8);
      }
    }
    bytes += "\xFF\xFF";
  }
  return bytes;
}

// The same as PSF 2 with a UTF-8 table.
std::string psf2(const std::vector<std::u32string>& table) {
  auto word = [](std::uint32_t value) {
    std::string out;
    for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
  };
  std::string bytes = "\x72\xb5\x4a\x86" + word(0) + word(32) + word(1) + word(256) + word(16) +
                      word(16) + word(8);
  for (int g = 0; g < 256; ++g) bytes += std::string(16, static_cast<char>(g));
  for (int g = 0; g < 256; ++g) {
    if (static_cast<std::size_t>(g) < table.size()) {
      for (char32_t ch : table[static_cast<std::size_t>(g)]) append_utf8(bytes, ch);
    }
    bytes += '\xFF';
  }
  return bytes;
}

// A table that gives glyph g to code page 437 code g.
std::vector<std::vector<char16_t>> cp437_table() {
  std::vector<std::vector<char16_t>> table(256);
  for (int code = 0; code < 256; ++code)
    table[static_cast<std::size_t>(code)] = {static_cast<char16_t>(cp437_to_unicode(static_cast<std::uint8_t>(code)))};
  return table;
}

TEST(PsfFont, ReadsBothFormatsWithTheirUnicodeTables) {
  std::string error;
  const auto one = parse_psf(psf1({{u'A'}, {u'ä', 0xFFFE, u'a', 0x0308}}), error);
  ASSERT_TRUE(one) << error;
  EXPECT_EQ(one->height, 16);
  EXPECT_EQ(one->glyphs.size(), 256u);
  EXPECT_EQ(one->glyph_of.at(U'A'), 0u);
  EXPECT_EQ(one->glyph_of.at(U'ä'), 1u);
  // A sequence (a + combining diaeresis) names no single character.
  EXPECT_FALSE(one->glyph_of.contains(U'a'));

  const auto two = parse_psf(psf2({{U'A', U'Α'}, {U'╔'}}), error);
  ASSERT_TRUE(two) << error;
  EXPECT_EQ(two->width, 8);
  EXPECT_EQ(two->glyph_of.at(U'Α'), 0u);
  EXPECT_EQ(two->glyph_of.at(U'╔'), 1u);
  EXPECT_EQ(two->glyphs[1][0], 1);
}

TEST(PsfFont, RejectsWhatIsNoFontOrIsCutShort) {
  std::string error;
  EXPECT_FALSE(parse_psf("GIF89a", error));
  EXPECT_EQ(error, "not a PSF font");
  const std::string font = psf1(cp437_table());
  EXPECT_FALSE(parse_psf(font.substr(0, 1000), error));
  EXPECT_EQ(error, "the glyphs are cut short");
  EXPECT_FALSE(parse_psf(font.substr(0, font.size() - 10), error));
  EXPECT_EQ(error, "the Unicode table is cut short");
}

TEST(PsfFont, Cp437FontTakesEachCodeFromTheFirstFontThatHasIt) {
  // The first font lacks the umlauts (glyph 0x84 draws nothing it names);
  // the second has them all.
  auto first = cp437_table();
  first[0x84].clear();
  std::string error;
  auto a = parse_psf(psf1(first), error);
  auto b = parse_psf(psf1(cp437_table()), error);
  ASSERT_TRUE(a && b);
  for (auto& glyph : b->glyphs) glyph.assign(16, 0x55);  // told apart from a's
  const auto font = cp437_font({*a, *b}, error);
  ASSERT_TRUE(font) << error;
  EXPECT_EQ((*font)['A'][0], 'A');
  EXPECT_EQ((*font)[0x84][0], 0x55);  // ä from the second font
  EXPECT_EQ((*font)[0xC9][15], 0xC9);  // ╔
  // Code 0, the blank and the no-break space are blank whatever the fonts say.
  EXPECT_EQ((*font)[0][3], 0);
  EXPECT_EQ((*font)[' '][3], 0);
  EXPECT_EQ((*font)[0xFF][3], 0);
}

TEST(PsfFont, Cp437FontTakesTheSameShapeUnderItsOtherNameAndNamesWhatIsMissing) {
  auto table = cp437_table();
  table[0x10] = {u'▶'};  // ► drawn as ▶
  table[0x11].clear();   // ◄ nowhere
  table[0xE1].clear();   // ß nowhere
  std::string error;
  auto font = parse_psf(psf1(table), error);
  ASSERT_TRUE(font);
  EXPECT_FALSE(cp437_font({*font}, error));
  EXPECT_EQ(error, "no font draws the codes 11 E1");

  table[0x11] = {u'◀'};
  table[0xE1] = {u'ß'};
  font = parse_psf(psf1(table), error);
  const auto complete = cp437_font({*font}, error);
  ASSERT_TRUE(complete) << error;
  EXPECT_EQ((*complete)[0x10][0], 0x10);
  // Fonts of another size do not count.
  EXPECT_FALSE(cp437_font({*parse_psf(psf1(cp437_table(), 14), error)}, error));
}

}  // namespace
}  // namespace platform
