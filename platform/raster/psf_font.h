// The Linux console's bitmap fonts (PSF 1 and PSF 2, with their Unicode
// tables) turned into the code page 437 font of the web face: 256 glyphs of
// 8 x 16 pixels in code page order.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace platform {

inline constexpr int kGlyphWidth = 8;
inline constexpr int kGlyphHeight = 16;

// A glyph's rows from the top, bit 7 the leftmost pixel.
using Glyph8x16 = std::array<std::uint8_t, kGlyphHeight>;
// The 256 glyphs in code page 437 order (4096 bytes).
using Cp437Font = std::array<Glyph8x16, 256>;

struct PsfFont {
  int width = 0;
  int height = 0;
  int bytes_per_row = 0;
  std::vector<std::vector<std::uint8_t>> glyphs;  // height * bytes_per_row bytes each
  // The glyph each character of the Unicode table is drawn with.
  std::unordered_map<char32_t, std::size_t> glyph_of;
};

// Reads a PSF 1 or PSF 2 font (uncompressed). Nothing, with `error` saying
// why, for data that is not such a font or is cut short.
std::optional<PsfFont> parse_psf(std::string_view bytes, std::string& error);

// Takes the glyph of each code page 437 code from the first of `fonts` that
// draws its character (or a character of the same shape that fonts list
// instead), so that fonts with gaps complete one another. Code 0 and the
// no-break space are blank. Only 8 x 16 fonts count. Nothing, with `error`
// naming the codes no font draws, when the set is not complete.
std::optional<Cp437Font> cp437_font(const std::vector<PsfFont>& fonts, std::string& error);

}  // namespace platform
