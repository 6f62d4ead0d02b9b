// Code page 437 and the text rules shared by all three programs.
//
// The programs keep their texts in UTF-8; the screen holds code page 437 codes.
// Every printable code page 437 character, and every key a user can type that
// code page 437 knows, crosses this boundary through the functions below.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The Unicode character shown for code page 437 code `code` (all 256 have one;
// 0 shows as a blank, 1..31 and 127 as the PC's graphic symbols).
char32_t cp437_to_unicode(std::uint8_t code);

// The code page 437 code of `ch`, or nothing when code page 437 lacks it.
std::optional<std::uint8_t> unicode_to_cp437(char32_t ch);

// Appends the UTF-8 encoding of `ch` to `out`.
void append_utf8(std::string& out, char32_t ch);

// The first UTF-8 character of `bytes` (not empty) and its length. A start
// that can never be valid UTF-8 (an overlong form, a surrogate, beyond
// U+10FFFF, a stray byte) is `invalid`, its length that of the longest part
// that could have begun a character (at least 1): the part to drop before
// looking again. Bytes that end inside a character are `incomplete`.
struct Utf8Char {
  enum class Kind { character, incomplete, invalid } kind;
  std::size_t length = 0;
  char32_t code = 0;
};
Utf8Char first_utf8_char(std::string_view bytes);

// UTF-8 of one code page 437 code.
std::string cp437_to_utf8(std::uint8_t code);

// Decodes UTF-8 text into code page 437 codes; characters code page 437 lacks
// and invalid UTF-8 become '?' (the programs never write either).
std::string utf8_to_cp437(std::string_view utf8);

// UTF-8 of a string of code page 437 codes.
std::string cp437_string_to_utf8(std::string_view cp437);

// Number of characters (code points) in UTF-8 text.
std::size_t text_length(std::string_view utf8);

// Upper case as the programs use it: a-z become A-Z, nothing else changes
// (umlauts and ß stay as typed).
std::string upper_ascii(std::string_view text);

// Removes blanks (code 32 only) at both ends.
std::string trim_blanks(std::string_view text);

// Centring column 40 - length / 2, rounded to the nearest whole number with
// halves going to the even one.
int centred_column(std::size_t length);

}  // namespace platform
