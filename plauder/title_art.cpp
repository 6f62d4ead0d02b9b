// The logo, the face and the texts of the title screen.
#include <string>

#include "title_art.h"

#include "colours.h"
#include "text.h"

namespace plauder::title_art {
namespace {

// The face, the grin and the open mouth all use this pair. The overlays need the same background
// as the face, because their blanks are there to paint over older lips and must blend in.
constexpr int kFaceColour = platform::colour::cyan;
constexpr int kFaceBackground = platform::colour::blue;

// MISTER in box-drawing letters with the version box at the right.
const std::array<std::string_view, kBoxLetterRows> kBoxRows{
    "┌────────┐┌───────┐┌──┐┌───────┐┌──────────┐┌───────┐┌────────┐                 ",
    "│  ┌──┐  ││  ┌─┐  ││  ││  ┌────┘└───┐  ┌───┘│  ┌────┘│  ┌──┐  │                 ",
    "│  │  │  ││  │ │  ││  ││  └────┐    │  │    │  └───┐ │  └──┘  │ ┌──────────────┐",
    "│  │  │  └┘  │ │  ││  │└────┐  │    │  │    │  ┌───┘ │  ┌─┐  ┌┘ │ Version 3.00 │",
    "│  │  └──────┘ │  ││  │     │  │    │  │    │  │     │  │ │  │  └──────────────┘",
    "│  │           │  ││  │┌────┘  │    │  │    │  └────┐│  │ │  └─┐                ",
    "└──┘           └──┘└──┘└───────┘    └──┘    └───────┘└──┘ └────┘                ",
};

// The block letters of QUOBBLE, 15 rows each: strokes of three "█" with a
// shading cell at their right, bars three rows high.
const std::vector<std::string> kBlockQ{
    "██████████▓  ", "██████████▓  ", "██████████▓  ", "███▓   ███▓  ", "███▓   ███▓  ",
    "███▓   ███▓  ", "███▓   ███▓  ", "███▓   ███▓  ", "███▓   ███▓  ", "███▓   ███▓  ",
    "███▓   ███▓  ", "███▓   ███▓  ", "██████████▓  ", "████████████▓", "████████████▓",
};
// Every row of a letter must have the same width, blanks included, since logo_rows joins the rows
// as they are. U has 11 cells: a stroke of 3 and its shading, 3 blanks, and again 3 and 1.
const std::vector<std::string> kBlockU{
    "███▓   ███▓", "███▓   ███▓", "███▓   ███▓", "███▓   ███▓", "███▓   ███▓",
    "███▓   ███▓", "███▓   ███▓", "███▓   ███▓", "███▓   ███▓", "███▓   ███▓",
    "███▓   ███▓", "███▓   ███▓", "██████████▓", "██████████▓", "██████████▓",
};
const std::vector<std::string> kBlockO{
    "██████████▓", "██████████▓", "██████████▓", "███▓   ███▓", "███▓   ███▓",
    "███▓   ███▓", "███▓   ███▓", "███▓   ███▓", "███▓   ███▓", "███▓   ███▓",
    "███▓   ███▓", "███▓   ███▓", "██████████▓", "██████████▓", "██████████▓",
};
// Used for both B's of the word. The rows go in five bands of three: bar, strokes, bar, strokes,
// bar. The bars stop one cell short of the strokes, and the blank at their end keeps the width at
// 11.
const std::vector<std::string> kBlockB{
    "█████████▓ ", "█████████▓ ", "█████████▓ ", "███▓   ███▓", "███▓   ███▓",
    "███▓   ███▓", "█████████▓ ", "█████████▓ ", "█████████▓ ", "███▓   ███▓",
    "███▓   ███▓", "███▓   ███▓", "█████████▓ ", "█████████▓ ", "█████████▓ ",
};
const std::vector<std::string> kBlockL{
    "███▓    ", "███▓    ", "███▓    ", "███▓    ", "███▓    ",
    "███▓    ", "███▓    ", "███▓    ", "███▓    ", "███▓    ",
    "███▓    ", "███▓    ", "███████▓", "███████▓", "███████▓",
};
// The middle bar is two cells shorter than the outer ones and is padded to the same 9 cells.
const std::vector<std::string> kBlockE{
    "████████▓", "████████▓", "████████▓", "███▓     ", "███▓     ",
    "███▓     ", "██████▓  ", "██████▓  ", "██████▓  ", "███▓     ",
    "███▓     ", "███▓     ", "████████▓", "████████▓", "████████▓",
};

}  // namespace

// Cuts the letters out of kBoxRows on the first call and hands out the same array afterwards, so
// the references stay valid. Cutting them from the rows of the logo keeps the animated letters in
// line with the standing ones.
const std::array<LogoLetter, 6>& box_letters() {
  // Each letter reaches to the column before the next one; R, the last one,
  // is 11 columns wide, up to the version box.
  struct Extent {
    int column, width, first_counter;
  };
  // Column plus width gives the next column: 1 + 19 = 20 for I, 20 + 4 = 24 for S. R covers
  // columns 54 to 64, and the version box begins in 65. A changed drawing in kBoxRows needs these
  // numbers changed with it.
  static constexpr std::array<Extent, 6> kExtents{{
      {1, 19, 0}, {20, 4, 1}, {24, 9, 2}, {33, 12, 3}, {45, 9, 4}, {54, 11, 5}}};
  static const std::array<LogoLetter, 6> letters = [] {
    std::array<LogoLetter, 6> built;
    for (std::size_t i = 0; i < built.size(); ++i) {
      const Extent& e = kExtents[i];
      built[i] = {e.column, 1, e.first_counter, {}};
      for (std::string_view row : kBoxRows) {
        // A box-drawing character takes three bytes in UTF-8 but one in code page 437, so only the
        // converted row can be cut by columns. For S, column 24 and width 9, substr(23, 9) takes
        // columns 24 to 32, and the piece is then turned back into UTF-8.
        const std::string cells = platform::utf8_to_cp437(row);
        built[i].pieces.push_back(platform::cp437_string_to_utf8(
            cells.substr(static_cast<std::size_t>(e.column - 1), static_cast<std::size_t>(e.width))));
      }
    }
    return built;
  }();
  return letters;
}

// The columns follow from the widths of the strings: Q is 13 wide and starts in 1, so U starts in
// 13 + 2 = 15, and E, 9 wide from 72, ends in 80. The first row is 8 because the box letters take
// 7. The pieces are copied from the vectors above, so the first call belongs after static
// initialization.
const std::array<LogoLetter, 7>& block_letters() {
  // The letters stand one blank column apart and fill all 80 columns.
  static const std::array<LogoLetter, 7> letters{{
      {1, 8, 6, kBlockQ},
      {15, 8, 7, kBlockU},
      {27, 8, 8, kBlockO},
      {39, 8, 9, kBlockB},
      {51, 8, 10, kBlockB},
      {63, 8, 11, kBlockL},
      {72, 8, 12, kBlockE},
  }};
  return letters;
}

// Puts the whole logo together once, the box rows first and the 15 block rows below them. Index r
// is screen row r + 1, so the first block row goes to index 7, screen row 8.
const std::array<std::string, kLogoRowCount>& logo_rows() {
  static const std::array<std::string, kLogoRowCount> rows = [] {
    std::array<std::string, kLogoRowCount> built;
    for (int r = 0; r < kBoxLetterRows; ++r) built[r] = kBoxRows[r];
    for (int r = 0; r < kBlockLetterRows; ++r) {
      std::string& row = built[kBoxLetterRows + r];
      for (const LogoLetter& letter : block_letters()) {
        // The blank goes before each letter but the first, so none trails after E: widths of 74
        // and 6 gaps make 80. These gaps must agree with the columns in block_letters, or the
        // animation would draw beside the standing logo.
        if (!row.empty()) row += ' ';
        row += letter.pieces[r];
      }
    }
    return built;
  }();
  return rows;
}

// Index i holds screen row i + 2, without gaps, and mouth() counts on that. The blanks in the
// strings are part of the picture, since they paint the blue area of the face.
const std::array<platform::Placed, 20> kFace{{
    {2, 18, kFaceColour, kFaceBackground, "                                         "},
    {3, 17, kFaceColour, kFaceBackground, "                                           "},
    {4, 16, kFaceColour, kFaceBackground, "         ▓▓▓▓                  ▓▓▓▓          "},
    {5, 16, kFaceColour, kFaceBackground, "     ░░░▒▒▒                        ▒▒▒░░░     "},
    {6, 16, kFaceColour, kFaceBackground, "      ▄▄▄▄▄▄▄▄    ▀▄      ▄▀    ▄▄▄▄▄▄▄▄      "},
    {7, 16, kFaceColour, kFaceBackground, "     █   ██   ▀▄    █    █    ▄▀   ██   █     "},
    {8, 16, kFaceColour, kFaceBackground, "      ▀▄▄▄▄▄▄▄▄▀    █    █    ▀▄▄▄▄▄▄▄▄▀      "},
    {9, 16, kFaceColour, kFaceBackground, "                    █    █                   "},
    {10, 17, kFaceColour, kFaceBackground, "                   █    █                   "},
    {11, 17, kFaceColour, kFaceBackground, "                   █    █                  "},
    {12, 17, kFaceColour, kFaceBackground, "                  █      █                 "},
    {13, 17, kFaceColour, kFaceBackground, "                ▄▀        ▀▄              "},
    {14, 18, kFaceColour, kFaceBackground, "               ▀▄        ▄▀              "},
    {15, 19, kFaceColour, kFaceBackground, "                ▀▀▄▄▄▄▀▀                "},
    {16, 20, kFaceColour, kFaceBackground, "                                      "},
    {17, 21, kFaceColour, kFaceBackground, "        ▄▄▄▄▄▄▄▄▄  ▄▄▄▄▄▄▄▄▄         "},
    {18, 22, kFaceColour, kFaceBackground, "        ▀▄      ▀▀      ▄▀        "},
    {19, 23, kFaceColour, kFaceBackground, "         ▀▀▄▄▄▄▄▄▄▄▄▄▀▀        "},
    {20, 25, kFaceColour, kFaceBackground, "                            "},
    {21, 27, kFaceColour, kFaceBackground, "                        "},
}};

std::span<const platform::Placed> mouth() {
  // Row 16 is therefore index 14, and the four entries from there are rows 16 to 19. The span
  // points into kFace and copies nothing.
  constexpr std::size_t kFirstMouthRow = 16 - 2;  // the face starts on row 2
  return std::span<const platform::Placed>(kFace).subspan(kFirstMouthRow, 4);
}

// Row 17 starts in column 29, just where the closed lips do (column 21 plus 8 blanks), and its
// inner blanks wipe the middle of them. The rows of mouth() are wider than the grin and cover it
// again.
const std::array<platform::Placed, 4> kGrin{{
    {16, 29, kFaceColour, kFaceBackground, "▄▄                ▄▄ "},
    {17, 29, kFaceColour, kFaceBackground, "▀▄▀▄▄▄        ▄▄▄▀▄▀ "},
    {18, 29, kFaceColour, kFaceBackground, "  ▀▄  ▀▀▀▀▀▀▀▀  ▄▀ "},
    {19, 29, kFaceColour, kFaceBackground, "    ▀▄▄▄▄▄▄▄▄▄▄▀ "},
}};

// Reaches one row lower than the grin and leaves row 16 alone. Drawing mouth() afterwards does not
// touch row 20, so closing the mouth also takes that row of the face, kFace index 18.
const std::array<platform::Placed, 4> kOpenMouth{{
    {17, 28, kFaceColour, kFaceBackground, "      ▄▄▄▀▀▀▀▄▄▄     "},
    {18, 28, kFaceColour, kFaceBackground, "     ▀▄  ▄▀▀▄  ▄▀    "},
    {19, 28, kFaceColour, kFaceBackground, "      ▀▄▄ ▀▀ ▄▄▀     "},
    {20, 28, kFaceColour, kFaceBackground, "         ▀▀▀▀        "},
}};

// The entries end in their punctuation, without the blank that follows on the screen. The size is
// also fixed in the header; with fewer entries than that, the rest would be empty strings.
const std::array<std::string_view, 5> kWebPrefixes{
    "Mehr im Netz:", "siehe auch:", "Nicht versäumen:", "Das Neueste hier:", "Spielen Sie mit?",
};

}  // namespace plauder::title_art
