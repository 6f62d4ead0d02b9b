// The art and the texts of the title screen: the facts, the two-line logo
// MISTER / QUOBBLE with its letters, the face, the web line and the banner.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "drawing.h"

namespace plauder::title_art {

// One fact or tip of the title screen; line_2 is empty for a one-line fact.
struct Fact {
  std::string_view line_1;
  std::string_view line_2;
};

// The facts by number (index 0 is fact 1).
extern const std::array<Fact, 40> kFacts;
// Kept with the facts, but no fact number draws it.
extern const Fact kGenitiveFact;

inline constexpr int kLogoRowCount = 22;
inline constexpr int kBoxLetterRows = 7;     // MISTER on rows 1-7
inline constexpr int kBlockLetterRows = 15;  // QUOBBLE on rows 8-22

// Logo row n (1-based) is drawn on screen row n; every row is 80 characters.
const std::array<std::string, kLogoRowCount>& logo_rows();

// A letter of the logo as the colour animation redraws it: its pieces go one
// below the other from `first_row` on, each starting at `column`. The pieces
// are slices of the logo rows.
struct LogoLetter {
  int column;
  int first_row;
  int first_counter;  // the colour counter the animation starts from
  std::vector<std::string> pieces;
};

// M, I, S, T, E, R (left to right).
const std::array<LogoLetter, 6>& box_letters();
// Q, U, O, B, B, L, E (left to right).
const std::array<LogoLetter, 7>& block_letters();

// The character's face, screen rows 2-21, cyan on blue.
extern const std::array<platform::Placed, 20> kFace;
// The closed mouth alone: the face's rows 16-19.
std::span<const platform::Placed> mouth();
// The grin over rows 16-19 and the open mouth over rows 17-20.
extern const std::array<platform::Placed, 4> kGrin;
extern const std::array<platform::Placed, 4> kOpenMouth;

// The web line is one of these, a blank and the maker's web address.
extern const std::array<std::string_view, 5> kWebPrefixes;

// The banner of row 1: title, four blanks, credit line, nine blanks.
inline constexpr std::string_view kTitle = "» Mister Quobble «";
inline constexpr std::string_view kCredit = "(C)1996 Morvanta";
inline constexpr int kTitleColumn = 18;
inline constexpr int kCreditColumn = 40;

}  // namespace plauder::title_art
