#include "text.h"

#include <array>
#include <unordered_map>

namespace platform {

namespace {

using namespace std::string_view_literals;

// The glyphs of code page 437, sixteen codes a row; 0x00 is U+0000 and 0xFF
// the no-break space, so each of the 256 codes has exactly one character.
constexpr std::array<std::string_view, 16> kGlyphRows{
    "\0☺☻♥♦♣♠•◘○◙♂♀♪♫☼"sv,
    "►◄↕‼¶§▬↨↑↓→←∟↔▲▼"sv,
    " !\"#$%&'()*+,-./"sv,
    "0123456789:;<=>?"sv,
    "@ABCDEFGHIJKLMNO"sv,
    "PQRSTUVWXYZ[\\]^_"sv,
    "`abcdefghijklmno"sv,
    "pqrstuvwxyz{|}~⌂"sv,
    "ÇüéâäàåçêëèïîìÄÅ"sv,
    "ÉæÆôöòûùÿÖÜ¢£¥₧ƒ"sv,
    "áíóúñÑªº¿⌐¬½¼¡«»"sv,
    "░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"sv,
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧"sv,
    "╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"sv,
    "αßΓπΣσµτΦΘΩδ∞φε∩"sv,
    "≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00a0"sv,
};

// Decodes one UTF-8 character at `pos`, advancing it; nothing for invalid
// or cut-off UTF-8 (then `pos` has moved past the part that is dropped).
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& pos) {
  const Utf8Char ch = first_utf8_char(text.substr(pos));
  pos += ch.kind == Utf8Char::Kind::incomplete ? text.size() - pos : ch.length;
  if (ch.kind != Utf8Char::Kind::character) return std::nullopt;
  return ch.code;
}

struct Tables {
  std::array<char32_t, 256> to_unicode{};
  std::unordered_map<char32_t, std::uint8_t> to_cp437;

  Tables() {
    int code = 0;
    for (std::string_view row : kGlyphRows) {
      std::size_t pos = 0;
      while (pos < row.size()) to_unicode[code++] = *decode_utf8(row, pos);
    }
    // emplace keeps an existing entry, so the glyphs entered here take precedence over the
    // additions below.
    for (int c = 0; c < 256; ++c) to_cp437.emplace(to_unicode[c], static_cast<std::uint8_t>(c));
    // The control characters stand for their own codes too, so that keys such
    // as Enter ("\r"), Backspace ("\b") and Esc ("\x1b") cross as themselves.
    for (int c = 1; c < 32; ++c) to_cp437.emplace(static_cast<char32_t>(c), c);
    // Code 127 shows as ⌂, so the control character needs an entry of its own; 0 already has one
    // from the first glyph row.
    to_cp437.emplace(char32_t{0x7F}, 127);
    // Look-alikes that keyboards and editors commonly produce.
    to_cp437.emplace(U'β', 0xE1);
    // One way only: code 0xE6 converts back to the micro sign, not to this Greek letter.
    to_cp437.emplace(U'μ', 0xE6);
    to_cp437.emplace(U'∑', 0xE4);
    to_cp437.emplace(U'∈', 0xEE);
  }
};

// A function-local static is built at the first call, and the language guarantees a single
// initialisation even with several threads.
const Tables& tables() {
  static const Tables t;
  return t;
}

}  // namespace

Utf8Char first_utf8_char(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  if (lead < 0x80) return {Utf8Char::Kind::character, 1, lead};
  std::size_t length;
  char32_t code;
  unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    code = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    code = lead & 0x0F;
    if (lead == 0xE0) low = 0xA0;   // overlong
    if (lead == 0xED) high = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    code = lead & 0x07;
    if (lead == 0xF0) low = 0x90;   // overlong
    if (lead == 0xF4) high = 0x8F;  // beyond U+10FFFF
  } else {
    return {Utf8Char::Kind::invalid, 1};
  }
  for (std::size_t i = 1; i < length; ++i) {
    if (i == bytes.size()) return {Utf8Char::Kind::incomplete, i};
    const auto c = static_cast<unsigned char>(bytes[i]);
    if ((c & 0xC0) != 0x80 || (i == 1 && (c < low || c > high))) return {Utf8Char::Kind::invalid, i};
    code = (code << 6) | (c & 0x3F);
  }
  return {Utf8Char::Kind::character, length, code};
}

// Picks the shortest form by range and does not validate `ch`. For ä, 0xE4, the two-byte form
// gives 0xC3 and 0xA4.
void append_utf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

char32_t cp437_to_unicode(std::uint8_t code) { return tables().to_unicode[code]; }

std::optional<std::uint8_t> unicode_to_cp437(char32_t ch) {
  const auto& map = tables().to_cp437;
  if (const auto it = map.find(ch); it != map.end()) return it->second;
  return std::nullopt;
}

std::string cp437_to_utf8(std::uint8_t code) {
  std::string out;
  append_utf8(out, cp437_to_unicode(code));
  return out;
}

std::string utf8_to_cp437(std::string_view utf8) {
  std::string out;
  // Enough for the whole result: each pass consumes at least one byte and adds exactly one code.
  out.reserve(utf8.size());
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const std::optional<char32_t> ch = decode_utf8(utf8, pos);
    const std::optional<std::uint8_t> code = ch ? unicode_to_cp437(*ch) : std::nullopt;
    out += static_cast<char>(code.value_or('?'));
  }
  return out;
}

std::string cp437_string_to_utf8(std::string_view cp437) {
  std::string out;
  // Only a lower bound, as many characters take two or three bytes.
  out.reserve(cp437.size());
  for (char c : cp437) append_utf8(out, cp437_to_unicode(static_cast<std::uint8_t>(c)));
  return out;
}

// Counts the bytes that are not continuation bytes, without checking that the text is valid.
std::size_t text_length(std::string_view utf8) {
  std::size_t count = 0;
  for (char c : utf8)
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++count;
  return count;
}

// Works bytewise on UTF-8 because the bytes of multi-byte characters are all 0x80 or above.
std::string upper_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

std::string trim_blanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  // Empty or all blank; without this exit the length below would be computed from npos.
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  return std::string(text.substr(first, last - first + 1));
}

int centred_column(std::size_t length) {
  // Signed, because from length 80 on the result is zero or negative.
  const auto n = static_cast<long long>(length);
  if (n % 2 == 0) return static_cast<int>(40 - n / 2);
  // 40 - n/2 lies halfway between two whole numbers: take the even one.
  const long long below = 40 - (n + 1) / 2;
  // Length 1 means 39.5: below is 39, odd, so 40. Length 3 means 38.5: below is 38 and stays.
  return static_cast<int>(below % 2 == 0 ? below : below + 1);
}

}  // namespace platform
