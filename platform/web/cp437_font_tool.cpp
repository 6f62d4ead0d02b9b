// Builds the web face's font file: cp437_font OUTPUT FONT.psf [FONT.psf ...]
// writes the 256 code page 437 glyphs of 8 x 16 pixels (4096 bytes, 16 bytes
// a glyph, bit 7 the leftmost pixel) taken from the fonts in the order given.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "psf_font.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: cp437_font OUTPUT FONT.psf [FONT.psf ...]\n");
    return 2;
  }
  std::vector<platform::PsfFont> fonts;
  for (int i = 2; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string error;
    auto font = in ? platform::parse_psf(bytes, error) : std::nullopt;
    if (!font) {
      std::fprintf(stderr, "cp437_font: %s: %s\n", argv[i], in ? error.c_str() : "cannot read");
      return 1;
    }
    fonts.push_back(std::move(*font));
  }
  std::string error;
  const auto font = platform::cp437_font(fonts, error);
  if (!font) {
    std::fprintf(stderr, "cp437_font: %s\n", error.c_str());
    return 1;
  }
  std::ofstream out(argv[1], std::ios::binary);
  for (const platform::Glyph8x16& glyph : *font)
    out.write(reinterpret_cast<const char*>(glyph.data()), static_cast<std::streamsize>(glyph.size()));
  if (!out) {
    std::fprintf(stderr, "cp437_font: cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
