/*
 * Parses PSF fonts from raw bytes and merges several into one code page font. parse_psf picks a
 * parser by the leading magic bytes; each parser checks the header, copies the glyphs and, if the
 * header announces a table, walks it to fill glyph_of. cp437_font then uses that map to go from
 * code to character to glyph, trying the fonts in the order given. A failure returns nothing and
 * puts the reason in error, which success leaves untouched.
 */
#include "psf_font.h"

#include <cstdio>

#include "text.h"

namespace platform {

namespace {

// Starts at the last byte so that the first ends up lowest: the bytes 34 12 give 0x1234. The
// caller must have checked that count bytes are there.
std::uint32_t little_endian(std::string_view bytes, std::size_t at, int count) {
  std::uint32_t value = 0;
  for (int i = count - 1; i >= 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + static_cast<std::size_t>(i)]);
  return value;
}

// Characters that fonts often draw only under a neighbouring name: the same
// shape, as code page 437 shows it.
std::vector<char32_t> same_shape(char32_t ch) {
  // The order is the order of preference in cp437_font.
  switch (ch) {
    case U'►': return {U'▶', U'▸'};
    case U'◄': return {U'◀', U'◂'};
    default: return {};
  }
}

bool read_glyphs(std::string_view bytes, std::size_t at, std::size_t count, std::size_t size,
                 PsfFont& font, std::string& error) {
  if (bytes.size() < at + count * size) {
    error = "the glyphs are cut short";
    return false;
  }
  for (std::size_t i = 0; i < count; ++i) {
    const auto* begin = reinterpret_cast<const std::uint8_t*>(bytes.data() + at + i * size);
    font.glyphs.emplace_back(begin, begin + size);
  }
  return true;
}

// The first character of each glyph's entry wins; sequences (several
// characters drawn as one glyph) are left out.
void note(PsfFont& font, char32_t ch, std::size_t glyph) { font.glyph_of.try_emplace(ch, glyph); }

std::optional<PsfFont> parse_psf1(std::string_view bytes, std::string& error) {
  if (bytes.size() < 4) {
    error = "the header is cut short";
    return std::nullopt;
  }
  const auto mode = static_cast<unsigned char>(bytes[2]);
  PsfFont font;
  font.width = 8;
  font.bytes_per_row = 1;
  font.height = static_cast<unsigned char>(bytes[3]);
  const std::size_t count = (mode & 0x01) ? 512 : 256;
  const std::size_t size = static_cast<std::size_t>(font.height);
  if (size == 0) {
    error = "the glyphs have no rows";
    return std::nullopt;
  }
  if (!read_glyphs(bytes, 4, count, size, font, error)) return std::nullopt;
  // Without a table the font is still valid, but glyph_of stays empty, so cp437_font finds nothing
  // in it.
  if ((mode & 0x06) == 0) return font;
  std::size_t at = 4 + count * size;
  std::size_t glyph = 0;
  bool in_sequence = false;
  // Entries carry no glyph number; the position follows from counting the 0xFFFF terminators.
  // Bytes after the last entry are ignored.
  for (; glyph < count && at + 2 <= bytes.size(); at += 2) {
    const std::uint32_t value = little_endian(bytes, at, 2);
    if (value == 0xFFFF) {
      ++glyph;
      in_sequence = false;
    } else if (value == 0xFFFE) {
      // Skips the rest of the entry: from ä, 0xFFFE, a, 0x0308 only ä is recorded.
      in_sequence = true;
    } else if (!in_sequence) {
      // If two glyphs list the same character, the earlier glyph keeps it.
      note(font, value, glyph);
    }
  }
  // Fewer terminators than glyphs means that the data ended early.
  if (glyph < count) {
    error = "the Unicode table is cut short";
    return std::nullopt;
  }
  return font;
}

std::optional<PsfFont> parse_psf2(std::string_view bytes, std::string& error) {
  if (bytes.size() < 32) {
    error = "the header is cut short";
    return std::nullopt;
  }
  const std::uint32_t header_size = little_endian(bytes, 8, 4);
  const std::uint32_t flags = little_endian(bytes, 12, 4);
  const std::uint32_t count = little_endian(bytes, 16, 4);
  const std::uint32_t size = little_endian(bytes, 20, 4);
  PsfFont font;
  font.height = static_cast<int>(little_endian(bytes, 24, 4));
  font.width = static_cast<int>(little_endian(bytes, 28, 4));
  // Rows are padded to whole bytes: a width of 8 takes one byte, 9 takes two.
  font.bytes_per_row = (font.width + 7) / 8;
  // The limits on width and height are tested before their product is formed, so the glyph size
  // compared is at most 64 * 8 = 512 bytes.
  if (font.width <= 0 || font.height <= 0 || font.width > 64 || font.height > 64 ||
      size != static_cast<std::uint32_t>(font.height * font.bytes_per_row) || count > 65536 ||
      header_size < 32) {
    error = "the header does not describe a font";
    return std::nullopt;
  }
  // Glyphs start at header_size, not at 32, so a longer header is skipped.
  if (!read_glyphs(bytes, header_size, count, size, font, error)) return std::nullopt;
  if ((flags & 1) == 0) return font;
  std::size_t at = header_size + std::size_t{count} * size;
  std::size_t glyph = 0;
  bool in_sequence = false;
  while (glyph < count && at < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[at]);
    // 0xFF and 0xFE never occur in UTF-8, so they can be told from characters by the lead byte
    // alone.
    if (lead == 0xFF) {
      ++glyph;
      in_sequence = false;
      ++at;
      continue;
    }
    if (lead == 0xFE) {
      in_sequence = true;
      ++at;
      continue;
    }
    // One UTF-8 character.
    const Utf8Char ch = first_utf8_char(bytes.substr(at));
    // Leaves glyph below count, so the check after the loop reports the table as cut short.
    if (ch.kind == Utf8Char::Kind::incomplete) break;
    if (ch.kind == Utf8Char::Kind::character && !in_sequence) note(font, ch.code, glyph);
    at += ch.length;
  }
  if (glyph < count) {
    error = "the Unicode table is cut short";
    return std::nullopt;
  }
  return font;
}

}  // namespace

std::optional<PsfFont> parse_psf(std::string_view bytes, std::string& error) {
  if (bytes.size() >= 2 && bytes[0] == '\x36' && bytes[1] == '\x04') return parse_psf1(bytes, error);
  if (bytes.size() >= 4 && bytes.substr(0, 4) == "\x72\xb5\x4a\x86") return parse_psf2(bytes, error);
  error = "not a PSF font";
  return std::nullopt;
}

std::optional<Cp437Font> cp437_font(const std::vector<PsfFont>& fonts, std::string& error) {
  Cp437Font out{};
  std::string missing;
  for (int code = 0; code < 256; ++code) {
    const char32_t ch = cp437_to_unicode(static_cast<std::uint8_t>(code));
    // out starts zeroed, so skipping a code leaves its glyph blank.
    if (code == 0 || ch == U'\u00a0' || ch == U' ') continue;  // blank
    std::vector<char32_t> names{ch};
    for (char32_t other : same_shape(ch)) names.push_back(other);
    bool found = false;
    // All names are tried in one font before the next font is opened: a ▶ in the first font wins
    // over a ► in the second.
    for (const PsfFont& font : fonts) {
      if (font.width != kGlyphWidth || font.height != kGlyphHeight) continue;
      for (char32_t name : names) {
        auto it = font.glyph_of.find(name);
        if (it == font.glyph_of.end() || it->second >= font.glyphs.size()) continue;
        const std::vector<std::uint8_t>& glyph = font.glyphs[it->second];
        for (int row = 0; row < kGlyphHeight; ++row)
          out[static_cast<std::size_t>(code)][static_cast<std::size_t>(row)] =
              glyph[static_cast<std::size_t>(row)];
        found = true;
        break;
      }
      if (found) break;
    }
    // Collects every missing code instead of stopping at the first, giving for example "11 E1".
    if (!found) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "%s%02X", missing.empty() ? "" : " ", code);
      missing += hex;
    }
  }
  if (!missing.empty()) {
    error = "no font draws the codes " + missing;
    return std::nullopt;
  }
  return out;
}

}  // namespace platform
