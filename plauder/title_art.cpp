// The logo, the face and the texts of the title screen.
#include <string>

#include "title_art.h"

namespace plauder::title_art {
namespace {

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
const std::vector<std::string> kBlockE{
    "████████▓", "████████▓", "████████▓", "███▓     ", "███▓     ",
    "███▓     ", "██████▓  ", "██████▓  ", "██████▓  ", "███▓     ",
    "███▓     ", "███▓     ", "████████▓", "████████▓", "████████▓",
};

}  // namespace

const std::array<LogoLetter, 6>& box_letters() {
  static const std::array<LogoLetter, 6> letters{{
      {1, 1, 0,
       {"┌────────┐┌───────┐", "│  ┌──┐  ││  ┌─┐  │", "│  │  │  ││  │ │  │", "│  │  │  └┘  │ │  │",
        "│  │  └──────┘ │  │", "│  │           │  │", "└──┘           └──┘"}},
      {20, 1, 1, {"┌──┐", "│  │", "│  │", "│  │", "│  │", "│  │", "└──┘"}},
      {24, 1, 2,
       {"┌───────┐", "│  ┌────┘", "│  └────┐", "└────┐  │", "     │  │", "┌────┘  │", "└───────┘"}},
      {33, 1, 3,
       {"┌──────────┐", "└───┐  ┌───┘", "    │  │    ", "    │  │    ", "    │  │    ",
        "    │  │    ", "    └──┘    "}},
      {45, 1, 4,
       {"┌───────┐", "│  ┌────┘", "│  └───┐ ", "│  ┌───┘ ", "│  │     ", "│  └────┐", "└───────┘"}},
      {54, 1, 5,
       {"┌────────┐", "│  ┌──┐  │", "│  └──┘  │", "│  ┌─┐  ┌┘", "│  │ │  │", "│  │ │  └─┐",
        "└──┘ └────┘"}},
  }};
  return letters;
}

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

const std::array<std::string, kLogoRowCount>& logo_rows() {
  static const std::array<std::string, kLogoRowCount> rows = [] {
    std::array<std::string, kLogoRowCount> built;
    for (int r = 0; r < kBoxLetterRows; ++r) built[r] = kBoxRows[r];
    for (int r = 0; r < kBlockLetterRows; ++r) {
      std::string& row = built[kBoxLetterRows + r];
      for (const LogoLetter& letter : block_letters()) {
        if (!row.empty()) row += ' ';
        row += letter.pieces[r];
      }
    }
    return built;
  }();
  return rows;
}

const std::array<ArtRow, 20> kFace{{
    {2, 18, "                                         "},
    {3, 17, "                                           "},
    {4, 16, "         ▓▓▓▓                  ▓▓▓▓          "},
    {5, 16, "     ░░░▒▒▒                        ▒▒▒░░░     "},
    {6, 16, "      ▄▄▄▄▄▄▄▄    ▀▄      ▄▀    ▄▄▄▄▄▄▄▄      "},
    {7, 16, "     █   ██   ▀▄    █    █    ▄▀   ██   █     "},
    {8, 16, "      ▀▄▄▄▄▄▄▄▄▀    █    █    ▀▄▄▄▄▄▄▄▄▀      "},
    {9, 16, "                    █    █                   "},
    {10, 17, "                   █    █                   "},
    {11, 17, "                   █    █                  "},
    {12, 17, "                  █      █                 "},
    {13, 17, "                ▄▀        ▀▄              "},
    {14, 18, "               ▀▄        ▄▀              "},
    {15, 19, "                ▀▀▄▄▄▄▀▀                "},
    {16, 20, "                                      "},
    {17, 21, "        ▄▄▄▄▄▄▄▄▄  ▄▄▄▄▄▄▄▄▄         "},
    {18, 22, "        ▀▄      ▀▀      ▄▀        "},
    {19, 23, "         ▀▀▄▄▄▄▄▄▄▄▄▄▀▀        "},
    {20, 25, "                            "},
    {21, 27, "                        "},
}};

const std::array<ArtRow, 4> kMouth{{
    {16, 20, "                                      "},
    {17, 21, "        ▄▄▄▄▄▄▄▄▄  ▄▄▄▄▄▄▄▄▄         "},
    {18, 22, "        ▀▄      ▀▀      ▄▀        "},
    {19, 23, "         ▀▀▄▄▄▄▄▄▄▄▄▄▀▀        "},
}};

const std::array<ArtRow, 4> kGrin{{
    {16, 29, "▄▄                ▄▄ "},
    {17, 29, "▀▄▀▄▄▄        ▄▄▄▀▄▀ "},
    {18, 29, "  ▀▄  ▀▀▀▀▀▀▀▀  ▄▀ "},
    {19, 29, "    ▀▄▄▄▄▄▄▄▄▄▄▀ "},
}};

const std::array<ArtRow, 4> kOpenMouth{{
    {17, 28, "      ▄▄▄▀▀▀▀▄▄▄     "},
    {18, 28, "     ▀▄  ▄▀▀▄  ▄▀    "},
    {19, 28, "      ▀▄▄ ▀▀ ▄▄▀     "},
    {20, 28, "         ▀▀▀▀        "},
}};

const std::array<std::string_view, 5> kWebPrefixes{
    "Mehr im Netz:", "siehe auch:", "Nicht versäumen:", "Das Neueste hier:", "Spielen Sie mit?",
};

}  // namespace plauder::title_art
