// The eight advertisement screens of the break: block-letter art drawn into the
// chat area over the blue dot field, each with its jingle.
#include <span>
#include <string_view>

#include "ad_break.h"
#include "colours.h"
#include "drawing.h"
#include "line_editor.h"
#include "maker.h"
#include "plauder.h"

namespace plauder {
namespace {

// The texts of an advertisement are written blanks included, so they cover
// what the break drew there.
using platform::Placed;
using namespace platform::colour;

// Screen 1: the maker's own games. Row 18 carries the web address from
// column 22 inside the frame, padded with blanks to the frame's 60 columns.
constexpr int kAddressColumn = 22;
// size() counts bytes, and the result is used as a number of screen columns. The two agree as long
// as the address holds only one-byte characters.
constexpr int kAddressLength = static_cast<int>(platform::kWebAddress.size());
// Of the 37 blanks in the tail below, 36 may go, so one blank always stays between the address and
// the right edge. Past 37, substr would start cutting into the bytes of the frame character after
// the blanks.
static_assert(kAddressLength <= 36, "the web address must fit inside the frame");
// Fills columns 1 to 21: one blank, the two edge characters and 18 blanks. The address then starts
// at column 22, so this text and kAddressColumn must change together.
constexpr std::string_view kAddressLead = " │█                  ";
// Drops one blank for each character of the address, which keeps the right edge in place. With an
// address of 20 characters, 17 blanks remain and run from column 42 to 58, and the edge lands on
// columns 59 and 60. Cutting by bytes works here because the part cut away is plain blanks.
constexpr std::string_view kAddressTail =
    std::string_view{"                                     █│"}.substr(kAddressLength);

// MB lets the music play on in the background and t sets the tempo. Both outlast this string, and
// the music of screen 6 relies on such leftovers. The end runs the note d up from octave 0 to
// octave 6, then lets < step it down an octave at a time.
constexpr std::string_view kGamesJingle =
    "MB MN t 150 O2 L5DP20L20CCL4D L40O0dO1dO2dO3dO4dO5dO6d<d<d<d<d<d<d";
// Rows 4 to 7 come in three pieces that must join without a gap: columns 1 to 10, 11 to 50 and 51
// to 60. Row 18 is also put together from three pieces. Its last one gives the colours as 11 and
// 1, the same values as light_cyan and blue, so the row looks uniform.
constexpr Placed kGamesArt[] = {
    {3, 1, light_cyan, blue, " ┌─────────────────────────────────────────────────────────┐"},
    {4, 1, light_cyan, blue, " │█ ∙     "},
    {4, 11, light_cyan, blue, " █▄ ▄█                          █       "},
    {4, 51, light_cyan, blue, "      ∙ █│"},
    {5, 1, light_cyan, blue, " │█▓ ∙    "},
    {5, 11, light_cyan, blue, " █ ▀ █ ▄▄▄▄ ▄▄▄ ▄ ▄ ▄▄▄▄  ▄▄▄▄ ▄█▄ ▄▄▄▄ "},
    {5, 51, light_cyan, blue, "     ∙ ▓█│"},
    {6, 1, light_cyan, blue, " │█▓▒ ∙   "},
    {6, 11, light_cyan, blue, " █   █ █  █ █   █ █ █  █  █  █  █  █  █ "},
    {6, 51, light_cyan, blue, "    ∙ ▒▓█│"},
    {7, 1, light_cyan, blue, " │█▓▒░∙   "},
    {7, 11, light_cyan, blue, " █   █ █▄▄█ █   ▀▄▀ █▄▄█▄ █  █  █▄ █▄▄█▄"},
    {7, 51, light_cyan, blue, "    ∙░▒▓█│"},
    {8, 1, light_cyan, blue, " │█▓▒░∙    ═══════════════════════════════════════    ∙░▒▓█│"},
    {9, 1, light_cyan, blue, " │█▓▒░∙ █▀▀▀▀  ▒▒▒      █▀  █                         ∙░▒▓█│"},
    {10, 1, light_cyan, blue, " │█▓▒░∙ █▄▄▄▄ ▒▒████   ▄█▄ ▄█▄ ▄     ▄  ▄▄▄▄ ▄▄▄ ▄▄▄▄ ∙░▒▓█│"},
    {11, 1, light_cyan, blue, " │█▓▒░∙     █ ▒▒████▒▒  █   █  █ ▄▄▄ █ █  █  █   █▄▄█ ∙░▒▓█│"},
    {12, 1, light_cyan, blue, " │█▓▒░∙ ▄▄▄▄█  ▒▒▒▒▒▒   █   █▄ █▄█ █▄█ █▄▄█▄ █   █▄▄▄ ∙░▒▓█│"},
    {13, 1, light_cyan, blue, " │█▓▒░∙                                               ∙░▒▓█│"},
    {14, 1, light_cyan, blue, " │█▓▒░∙  ■BLOKIX ■DUPLON ■REIHENSPIEL ■PEXO ■QUOBBLE  ∙░▒▓█│"},
    {15, 1, light_cyan, blue, " │█▓▒░∙                ■und, und, und...              ∙░▒▓█│"},
    {16, 1, light_cyan, blue, " │█▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀█│"},
    {17, 1, light_cyan, blue, " │█                KOMM ZU UNS INS NETZ -                 █│"},
    {18, 1, light_cyan, blue, kAddressLead},
    {18, kAddressColumn, light_cyan, blue, platform::kWebAddress},
    {18, kAddressColumn + kAddressLength, 11, 1, kAddressTail},
    {19, 1, light_cyan, blue, " │█▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█│"},
    {20, 1, light_cyan, blue, " └─────────────────────────────────────────────────────────┘"},
};

// Screen 2: sweets.
constexpr std::string_view kSweetsJingle =
    "MB MN t200o0 L4 g>cc l8ece l4al3g L4a+agfgl8el3ct150";
// In rows 15 to 19 the light cyan texts end by column 23 and the magenta ones start at column 28,
// so neither covers the other. In row 19 the magenta piece is 17 columns wide and ends at column
// 44, just before the light cyan piece at column 45.
constexpr Placed kSweetsArt[] = {
    {3, 1, light_cyan, blue, "                    █▀▀▀▄"},
    {4, 1, light_cyan, blue, "                    █    █ ▀ █▀▀█"},
    {5, 1, light_cyan, blue, "                    █   ▄▀ █ █▀▀▀"},
    {6, 1, light_cyan, blue, "             █      ▀▀▀▀   ▀ ▀▀▀▀     █"},
    {7, 1, light_cyan, blue, "             █    ▀   ▀               █"},
    {8, 1, light_cyan, blue, "  █▀▀▀▀ █▀▀▀ █▀▀█ █▀▀▀█ █▀▀▀█ █▀▀▀▀ ▀▀█▀▀ █▀▀▀█ █▀▀▀█"},
    {9, 1, light_cyan, blue, "  ▀▀▀▀█ █    █  █ █   █ █   █ ▀▀▀▀█   █   █▀▀▀▀ █   █"},
    {10, 1, light_cyan, blue, "  ▄▄▄▄█ █▄▄▄ █  █ █▄▄▄█ █   █ ▄▄▄▄█   █▄▄ █▄▄▄▄ █   █"},
    {11, 1, light_cyan, blue, "           ▄▄▄▄▄"},
    {12, 1, light_cyan, blue, "           █   █ ▄▀▀▀█  █   █ █▀▀▀▀ █▀▀▀█ █▀▀▀█"},
    {13, 1, light_cyan, blue, "           █▀▀▀▀ █   █  █   █ ▀▀▀▀█ █▀▀▀▀ █   █"},
    {14, 1, light_cyan, blue, "           █     █▄▄▄█▄ █▄▄▄█ ▄▄▄▄█ █▄▄▄▄ █   █"},
    {15, 1, light_cyan, blue, "                      ▄"},
    {16, 1, light_cyan, blue, "          ▀           █"},
    {17, 1, light_cyan, blue, "    █▀▀▀▀ █ █▀▀▀█ █▀▀▀█"},
    {18, 1, light_cyan, blue, "    ▀▀▀▀█ █ █   █ █   █"},
    {19, 1, light_cyan, blue, "    ▄▄▄▄█ █ █   █ █▄▄▄█"},
    {15, 28, magenta, blue, "▄▄    ▄▄"},
    {16, 28, magenta, blue, " █  ▀  █"},
    {17, 28, magenta, blue, " █  █  █  ▄▀▀▀█"},
    {18, 28, magenta, blue, " █  █  █  █   █"},
    {19, 28, magenta, blue, "▄█▄ █ ▄█▄ █▄▄▄█▄ "},
    {19, 45, light_cyan, blue, "▄ ▄ ▄"},
};

// Screen 3: the mail-order house (row 11 stays as the break left it).
constexpr std::string_view kMailOrderJingle = "MB MNO1 t150 L4 fl8el3dl32cecececece";
// A text covers only its own width. Row 4, for instance, is 31 columns wide, and whatever the
// break drew to the right of it stays visible.
constexpr Placed kMailOrderArt[] = {
    {4, 1, light_cyan, blue, "     ███▄      ▄███          ▄▄"},
    {5, 1, light_cyan, blue, "     ██ ▀█▄  ▄█▀ ██          ▀▀"},
    {6, 1, light_cyan, blue, "     ██   ▀██▀   ██  ██████  ██  ██ ▄███▄  ██████"},
    {7, 1, light_cyan, blue, "     ██          ██  ██   █  ██  ███▀  ██  ██   █"},
    {8, 1, light_cyan, blue, "     ██          ██  ██████  ██  ██    ██  ██████"},
    {9, 1, light_cyan, blue, "     ██          ██  ██      ██  ██    ██  ██"},
    {10, 1, light_cyan, blue, "     ██          ██  ██████  ██  ██    ██  ██████"},
    {12, 1, light_cyan, blue, "     ▄▄█████▄▄                      ██  ██"},
    {13, 1, light_cyan, blue, "    ██▀     ▀██                     ██  ██"},
    {14, 1, light_cyan, blue, "    ██       ██   ██    ██  ██████  ██  ██  ██████"},
    {15, 1, light_cyan, blue, "    ██       ██   ██    ██  ██   █  ██  ██  ██   █"},
    {16, 1, light_cyan, blue, "    ██    ▄▄ ██   ██    ██  ██████  ██  ██  ██████"},
    {17, 1, light_cyan, blue, "    ██▄   ▀▀███   ██▄  ▄██  ██      ██  ██  ██"},
    {18, 1, light_cyan, blue, "     ▀███████▀██  ▀██████▀  ██████  ██  ██  ██████"},
};

// Screen 4: public television (rows 7 and 16 stay as the break left them).
constexpr Placed kTelevisionArt[] = {
    {3, 1, white, blue, "   █▀▀▄      ▄   █▀▀█ █▀▀▄ █▀▄    ▀▀▀█ █▀▄  █▀▀▀"},
    {4, 1, white, blue, "   █ ▄▀ ▄▄▄▄ ▄   █  █ █  █ █  █ U   █▀ █  █ █"},
    {5, 1, white, blue, "   █ ▀▄ █▄▄█ █   █▀▀█ █▀█  █  █ N ▄█▀  █  █ █▀"},
    {6, 1, white, blue, "   █▄▄▀ █▄▄▄ █   █  █ █ █▄ █▄▀  D █▄▄▄ █▄▀  █"},
    {8, 1, white, blue, "         ▄  █                   █▀▀▀  █  █▀▀▀"},
    {9, 1, white, blue, "    ▄▄▄▄ ▄ ▄█▄ ▄▄▄▄ ▄▄▄▄  ▄▄▄   █     █  █   "},
    {10, 1, white, blue, "    █▄▄▄ █  █   ▄▄▀ █▄▄█ █  █   ▀▀▀█  █  █▀▀ "},
    {11, 1, white, blue, "    ▄▄▄█ █  █  █▄▄▄ █▄▄▄ █  █   ▄▄▄█  █  █▄▄▄"},
    {12, 1, white, blue, "                         ▄"},
    {13, 1, white, blue, "              ▀  ▄▄▄   ▄▄█ ▄▄▄▄  ▄▄▄"},
    {14, 1, white, blue, "              █ █  █  █  █ █▄▄█ █   "},
    {15, 1, white, blue, "              █ █  █  █▄▄█ █▄▄▄ █   "},
    {17, 1, white, blue, "        ▄██       █▀▀▀█      ▄ █       "},
    {18, 1, white, blue, "       ▀▀██       █   █ ▄▄▄▄ ▄ █▄▄▄ ▄▄▄▄"},
    {19, 1, white, blue, "         ██  ▄▄   █ ▀█▀ █▄▄█ █ █  █ █▄▄█"},
    {20, 1, white, blue, "         ██ ▀██▀  █  ▀█ █▄▄▄ █ █  █ █▄▄▄"},
};
// The tempo and the background mode are set before the first note, so this tune sounds the same
// whatever played earlier. In the middle, > lifts only the c by an octave, and the < after it
// returns to octave 1 for a+ and the rest.
constexpr std::string_view kTelevisionJingle = "MB t150O1 Mn L2 Cg l4>c<a+fl2g";

// Screen 5: chocolate.
constexpr std::string_view kChocolateJingle = "MBO2L10eedefcp10cddeegff";
// The only art that reaches up to row 2. Row 8 changes colour midway: the light magenta text is 51
// columns wide and the white piece follows at column 52. Row 13 holds nothing but 27 blanks, which
// wipe that stretch of the dot field.
constexpr Placed kChocolateArt[] = {
    {2, 1, white, blue, "   ▄              ▄ ▄   "},
    {3, 1, white, blue, "   █ ▄▄▄▄      ▄▄▄█ ▄ ███"},
    {4, 1, white, blue, " ▄▄█ █▄▄█▄  ▄  █▄▄█ █ █▄▄"},
    {5, 1, white, blue, "            ▀"},
    {6, 1, light_magenta, blue, " █   █ █▀▀█ █▀▀▀▀ █  █ █▀▀▀▄  █▀▀▀▀ ▀▀█▀▀ ▀▀█▀▀ █▀▀▀▀"},
    {7, 1, light_magenta, blue, "  █ █  █  █ █     █  █ █    █ █       █     █   █"},
    {8, 1, light_magenta, blue, "   █   █  █ █ ▄▄▄ █  █ █  ▄▀  █▀▀     █     █   █▀▀"},
    {8, 52, white, blue, " ▀▀▀"},
    {9, 1, light_magenta, blue, "  █    █▄▄█ █▄▄▄█ █▄▄█ █   ▀▄ █▄▄▄▄   █     █   █▄▄▄▄"},
    {10, 1, white, blue, "     ▄ ▄       ▄▄▄     ▄                  █ ▄▀ ▄█▄   ▄▄▄ ▄▄▄"},
    {11, 1, white, blue, "  █▀▀█ ▄ ███   █▄▄ █▀▀ █▀▀█ █▀█▀█ ███ █▀▀ █▀▄   █    █▄▄ █ █"},
    {12, 1, white, blue, "  █▄▄█ █ █▄▄   ▄▄█ █▄▄ █  █ █ ▀ █ █▄▄ █▄▄ █  █  █    ▄▄█ █▄█"},
    {13, 1, white, blue, "                           "},
    {14, 1, white, blue, " █                 █          █               █           █"},
    {15, 1, white, blue, " █   ▀             █ ▀ ▄▄▄    █     ▀         █           █"},
    {16, 1, white, blue, " █▀█ █ █▀█▀█ █▀█▀█ █ █ █▄▄ █▀ █▀█   █ █▀█ █▀█ █▀█ █ █ █▀ ▀█▀ ▀▀"},
    {17, 1, white, blue, " █ █ █ █ ▀ █ █   █ █ █ ▄▄█ █▄ █ █  ▄█ █▄█ █▄█ █ █ █▄█ █   █      "},
    {18, 1, white, blue, "         ▄        ▄▄▄▄▄▄▄  ▄  ▄▄▄▄▄▄▄  ▄  ▄▄█ ▄ ▄▄▄▄▄▄▄  ▄"},
    {19, 1, white, blue, "         █        █▄▄▄▄    █  █        █▄▄▄▄▄▄█    █     █"},
    {20, 1, white, blue, "         █▄▄▄▄▄▄  █▄▄▄▄▄▄  █  █▄▄▄▄▄▄  █      █    █     ▄"},
};

// Screen 6: chocolate with a heart (rows 4 and 5 stay as the break left them).
constexpr Placed kHeartChocolateArt[] = {
    {6, 1, red, blue, "                                                         ███▄███"},
    {7, 1, red, blue, "                                                          █████"},
    {8, 1, red, blue, "                                                           ███"},
    {9, 1, red, blue, "                                                            ▀ "},
    {10, 1, yellow, blue, "   ▄▄████▄▄   ▄▄████▄▄   ▄▄▄█████▄▄▄   ▄▄▄█████  ▄▄▄██████ ███"},
    {11, 1, yellow, blue, "  ███▀▀  ▀▀███▀▀  ▀▀███ ███▀     ▀███ ███▀      ███▀       ███"},
    {12, 1, white, blue, "  ███      ███      ███ ███       ███ ███       ███        ███"},
    {13, 1, yellow, blue, "  ███      ███      ███ ███      ▄███ ███       ███        ███"},
    {14, 1, yellow, blue, "  ███      ███      ███ ████████████▀ ███       ███        ███"},
    {15, 1, yellow, blue, "  ███      ███      ███ ███           ███       ███        ███"},
    {16, 1, yellow, blue, "  ███      ███      ███ ███           ███       ███        ███"},
    {17, 1, yellow, blue, "  ███               ███ ███▄          ███       ███▄       ███"},
    {18, 1, yellow, blue, "  ███               ███ ▀███████████  ███       ▀█████████ ███"},
};
// Names neither mode nor tempo, so both come from the music played before. After a jingle at tempo
// 150 it takes 120/150, or 0.8, of the time it needs at the starting tempo of 120. The tail
// flutters in 64th notes between g in octave 2 and g and b in octave 3.
constexpr std::string_view kHeartChocolateJingle =
    "O3 L6g>c<bgaO2L64g>gb<g>gb<g>gb<g>gb<g>gb<g>gb<g";

// Screen 7: the tonic. The slogan with a black heart over it, whose first row
// is partly redrawn where the heart's tip cut into it ...
constexpr Placed kTonicSlogan[] = {
    {3, 1, white, blue, "  █▀▀▀▄ █▀▀█ █▀▀█ █▀▀█ █▀▀▀ █   █  █ █▀▀▀ █▀▀█ ▀▀▀█"},
    {4, 1, white, blue, "  █   █ █  █ █▄▄█ █▄▄█ █▄▄  █   █▄▄█ █▄▄  █▄▄█ ▄▄▄█"},
    {5, 1, white, blue, "  █   █ █  █ █    █    █    █   █  █ █    █ █  █"},
    {6, 1, white, blue, "  ▀▀▀▀  ▀▀▀▀ ▀    ▀    ▀▀▀▀ ▀▀▀ ▀  ▀ ▀▀▀▀ ▀ ▀▀ ▀▀▀▀"},
    {14, 1, light_grey, blue, "  ▄▄▄▄          ▄  ▄▄           ▄▄ ▄      ▄"},
    {15, 1, light_grey, blue, "  █   █ ▀ ▄▄▄▄  █▄█▀  ▄▄▄ ▄▄▄▄ ▄█▄▄█▄  ▄▄▄█ ▄▄▄▄ ▄▄▄"},
    {16, 1, light_grey, blue, "  █   █ █ █▄▄█  █▀█   █   █  █  █  █   █  █ █▄▄█ █"},
    {17, 1, light_grey, blue, "  █▄▄▄▀ █ █▄▄▄  █ ▀█▄ █   █▄▄█▄ █  █   █▄▄█ █▄▄▄ █"},
    {18, 1, light_grey, blue, "      ▄▄▄▄▄▄   ▄   ▄  ▄▄▄▄▄  ▄▄▄▄▄  ▄▄▄▄▄  ▄▄▄▄▄  ▄▄▄▄▄"},
    {19, 1, light_grey, blue, "      ▄▄▄▄▄█   █▄▄▄█  █▄▄▄█  █      ▄▄▄▄█  █▄▄▄█  █   █"},
    {20, 1, light_grey, blue, "      █▄▄▄▄▄   █   █  █▄▄▄▄  █      █▄▄▄▄  █▄▄▄▄  █   █"},
    {7, 1, black, blue, "                             ▄█████▄  ▄█████▄"},
    {8, 1, black, blue, "                            ██████████████████"},
    {9, 1, black, blue, "                            ██████████████████"},
    {10, 1, black, blue, "                             ████████████████"},
    {11, 1, black, blue, "                              ▀████████████▀"},
    {12, 1, black, blue, "                               ▀██████████▀"},
    {13, 1, black, blue, "                                 ▀██████▀"},
    {14, 1, black, blue, "                                   ▀██▀"},
    {14, 1, light_grey, blue, "  ▄▄▄▄          ▄  ▄▄"},
    {14, 33, light_grey, blue, "▄▄ "},
    {14, 36, light_grey, black, "▄"},
};
// MS plays the note staccato, and MB lets the call return while it sounds. At tempo 120 a whole
// note lasts two seconds, so a seventh note takes about 0.29 seconds and is over well within the
// pause that follows it.
constexpr std::string_view kTonicBeat = "MB MS O0 L7 C";
// ... and after a beat a red heart in front of it, shifted left; its two cells
// that overlap the black heart sit on black.
constexpr Placed kTonicRedHeart[] = {
    {7, 1, red, blue, "                  ▄█████▄  ▄█████"},
    {7, 34, red, black, "▄"},
    {8, 1, red, blue, "                 ██████████████████"},
    {9, 1, red, blue, "                 ██████████████████"},
    {10, 1, red, blue, "                  ████████████████"},
    {11, 1, red, blue, "                   ▀████████████"},
    {11, 33, red, black, "█"},
    {12, 1, red, blue, "                    ▀██████████▀"},
    {13, 1, red, blue, "                      ▀██████▀"},
    {14, 1, red, blue, "                        ▀██▀ "},
    {14, 1, light_grey, blue, "  ▄▄▄▄          ▄  ▄▄"},
};
// The S belongs to the M before it, so this is staccato followed by the note F, not a switch to
// the foreground mode. Octave 0, length 7 and the background mode carry over from kTonicBeat,
// which must therefore play first.
constexpr std::string_view kTonicChime = "MSF";

// Screen 8: throat lozenges, then the blowing wind.
constexpr Placed kLozengeArt[] = {
    {11, 4, red, light_grey, "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀"},
    {12, 4, light_red, light_grey, " █▀▀▀▀▀  █                        █   █▀▀▀▀▀            █ "},
    {13, 4, light_red, light_grey, " █  ▀    █                            █     ▀           █ "},
    {14, 4, light_red, light_grey, " █▀ █ █▀ █▀█ █▀█ █▀ █▀█▀█ █▀█▀ █▀█ █▀ █▀ █▀ █ █▀█ █▀█ █▀█ "},
    {15, 4, light_red, light_grey, " █  █ ▀█ █ █ █▀▀ █  █ █ █ █ █  █ █ ▀█ █  █  █ █▀▀ █ █ █ █ "},
    {16, 4, light_red, light_grey, " █  █ ▄█ █ █ █▄▄ █  █ ▀ █ █▄█▄ █ █ ▄█ █  █  █ █▄▄ █ █ █▄█ "},
    {17, 4, red, light_grey, "▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄"},
};

void show_games(platform::Console& con) {
  // Because the string selects the background mode, the art appears while the jingle is playing.
  // Without MB, a console in foreground mode would hold the drawing back until the last note.
  con.play_music(kGamesJingle);
  platform::draw(con, kGamesArt);
}

void show_sweets(platform::Console& con) {
  // The string opens at tempo 200 and goes back to 150 after its last note, so the fast tempo does
  // not leak into a later screen whose music names none.
  con.play_music(kSweetsJingle);
  platform::draw(con, kSweetsArt);
}

void show_mail_order(platform::Console& con) {
  // Sets background mode and tempo 150 itself, so neither the start of the drawing nor the speed
  // of the tune depends on the screen shown before.
  con.play_music(kMailOrderJingle);
  platform::draw(con, kMailOrderArt);
}

void show_television(platform::Console& con) {
  // Here the picture comes first and the music second. As the jingle runs in the background, the
  // function returns without waiting for it to finish.
  platform::draw(con, kTelevisionArt);
  con.play_music(kTelevisionJingle);
}

void show_chocolate(platform::Console& con) {
  // This jingle sets the background mode but no tempo, so its speed is whatever the previous music
  // left.
  con.play_music(kChocolateJingle);
  platform::draw(con, kChocolateArt);
}

void show_heart_chocolate(platform::Console& con) {
  // Must come before the music. In foreground mode the play call lasts as long as the tune, and
  // with the order reversed the screen would stay without its art all that time.
  platform::draw(con, kHeartChocolateArt);
  con.play_music(kHeartChocolateJingle);
}

// Works in two stages on the same cells: the slogan with the black heart and a low note, then a
// second later the red heart and another note. Nothing is cleared in between, so the second stage
// has to cover exactly what should disappear.
void show_tonic(platform::Console& con) {
  platform::draw(con, kTonicSlogan);
  con.play_music(kTonicBeat);
  // Since the beat plays in the background, this pause alone sets the distance between the two
  // stages. Without it the red heart would cover the black one at once.
  platform::pause_seconds(con, 1);
  // Relies on the black heart already being there. In row 7 the red pieces end at column 34, so
  // the black heart stays visible from column 35 on and seems to lie behind. The last entry
  // restores the part of slogan row 14 that the blanks before the heart's tip have just
  // overwritten.
  platform::draw(con, kTonicRedHeart);
  con.play_music(kTonicChime);
}

// Two close tones per step sweeping up and down twice: a whistling wind.
void blow_wind(platform::Console& con) {
  // The shortest length in use here, one unit for each tone. The whole wind has 2528 tones, so a
  // change to this value is multiplied by that number.
  constexpr double kStepTicks = 0.03;
  for (int pass = 0; pass < 2; ++pass) {
    // Both ends are included: 14000 / 50 + 1 gives 281 steps.
    for (int f = 6000; f <= 20000; f += 50) {
      con.play_tone(f, kStepTicks);
      // The partner tone lies 100 Hz higher, so the highest tone heard is 20100 Hz, not 20000.
      con.play_tone(f + 100, kStepTicks);
    }
    // Smaller steps make the way down longer than the way up: 14000 / 40 + 1 gives 351 steps. The
    // step must divide 14000 evenly for the sweep to end on 6000 exactly. The turning point of
    // 20000 is played twice, as the last step up and the first step down.
    for (int f = 20000; f >= 6000; f -= 40) {
      con.play_tone(f, kStepTicks);
      con.play_tone(f + 100, kStepTicks);
    }
  }
}

void show_lozenges(platform::Console& con) {
  // The panel takes up columns 4 to 61 of rows 11 to 17 on its own light grey background. The dot
  // field around it stays as it was.
  platform::draw(con, kLozengeArt);
  // Uses single tones instead of a music string, so the mode and tempo left by earlier music
  // remain in force for the next screen.
  blow_wind(con);
}

}  // namespace

// Draws over what is already there and clears nothing, so the caller must have prepared the blue
// area in rows 2 to 21. Rows 1 and 22 to 25 are left alone. Music settings pass from one call to
// the next through the console, which makes the order of the screens audible.
void show_advertisement(Plauder& p, int n) {
  switch (n) {
    case 1: show_games(p.con); break;
    case 2: show_sweets(p.con); break;
    case 3: show_mail_order(p.con); break;
    case 4: show_television(p.con); break;
    case 5: show_chocolate(p.con); break;
    // The one music screen that may keep the caller waiting: it returns at once only if an earlier
    // jingle left the background mode on.
    case 6: show_heart_chocolate(p.con); break;
    case 7: show_tonic(p.con); break;
    case 8: show_lozenges(p.con); break;
    // A number outside 1 to 8, such as 0 or 9, draws nothing, plays nothing and reports no error.
    default: break;
  }
}

}  // namespace plauder
