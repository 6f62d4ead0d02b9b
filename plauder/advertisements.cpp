// The eight advertisement screens of the break: block-letter art drawn into the
// chat area over the blue dot field, each with its jingle.
#include <span>
#include <string_view>

#include "ad_break.h"
#include "drawing.h"
#include "line_editor.h"
#include "maker.h"
#include "plauder.h"

namespace plauder {
namespace {

// The texts of an advertisement are written blanks included, so they cover
// what the break drew there.
using platform::Placed;

// Screen 1: the maker's own games. Row 18 carries the web address from
// column 22 inside the frame, padded with blanks to the frame's 60 columns.
constexpr int kAddressColumn = 22;
constexpr int kAddressLength = static_cast<int>(platform::kWebAddress.size());
static_assert(kAddressLength <= 36, "the web address must fit inside the frame");
constexpr std::string_view kAddressLead = " │█                  ";
constexpr std::string_view kAddressTail =
    std::string_view{"                                     █│"}.substr(kAddressLength);

constexpr std::string_view kGamesJingle =
    "MB MN t 150 O2 L5DP20L20CCL4D L40O0dO1dO2dO3dO4dO5dO6d<d<d<d<d<d<d";
constexpr Placed kGamesArt[] = {
    {3, 1, 11, 1, " ┌─────────────────────────────────────────────────────────┐"},
    {4, 1, 11, 1, " │█ ∙     "},
    {4, 11, 11, 1, " █▄ ▄█                          █       "},
    {4, 51, 11, 1, "      ∙ █│"},
    {5, 1, 11, 1, " │█▓ ∙    "},
    {5, 11, 11, 1, " █ ▀ █ ▄▄▄▄ ▄▄▄ ▄ ▄ ▄▄▄▄  ▄▄▄▄ ▄█▄ ▄▄▄▄ "},
    {5, 51, 11, 1, "     ∙ ▓█│"},
    {6, 1, 11, 1, " │█▓▒ ∙   "},
    {6, 11, 11, 1, " █   █ █  █ █   █ █ █  █  █  █  █  █  █ "},
    {6, 51, 11, 1, "    ∙ ▒▓█│"},
    {7, 1, 11, 1, " │█▓▒░∙   "},
    {7, 11, 11, 1, " █   █ █▄▄█ █   ▀▄▀ █▄▄█▄ █  █  █▄ █▄▄█▄"},
    {7, 51, 11, 1, "    ∙░▒▓█│"},
    {8, 1, 11, 1, " │█▓▒░∙    ═══════════════════════════════════════    ∙░▒▓█│"},
    {9, 1, 11, 1, " │█▓▒░∙ █▀▀▀▀  ▒▒▒      █▀  █                         ∙░▒▓█│"},
    {10, 1, 11, 1, " │█▓▒░∙ █▄▄▄▄ ▒▒████   ▄█▄ ▄█▄ ▄     ▄  ▄▄▄▄ ▄▄▄ ▄▄▄▄ ∙░▒▓█│"},
    {11, 1, 11, 1, " │█▓▒░∙     █ ▒▒████▒▒  █   █  █ ▄▄▄ █ █  █  █   █▄▄█ ∙░▒▓█│"},
    {12, 1, 11, 1, " │█▓▒░∙ ▄▄▄▄█  ▒▒▒▒▒▒   █   █▄ █▄█ █▄█ █▄▄█▄ █   █▄▄▄ ∙░▒▓█│"},
    {13, 1, 11, 1, " │█▓▒░∙                                               ∙░▒▓█│"},
    {14, 1, 11, 1, " │█▓▒░∙  ■BLOKIX ■DUPLON ■REIHENSPIEL ■PEXO ■QUOBBLE  ∙░▒▓█│"},
    {15, 1, 11, 1, " │█▓▒░∙                ■und, und, und...              ∙░▒▓█│"},
    {16, 1, 11, 1, " │█▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀█│"},
    {17, 1, 11, 1, " │█                KOMM ZU UNS INS NETZ -                 █│"},
    {18, 1, 11, 1, kAddressLead},
    {18, kAddressColumn, 11, 1, platform::kWebAddress},
    {18, kAddressColumn + kAddressLength, 11, 1, kAddressTail},
    {19, 1, 11, 1, " │█▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄█│"},
    {20, 1, 11, 1, " └─────────────────────────────────────────────────────────┘"},
};

// Screen 2: sweets.
constexpr std::string_view kSweetsJingle =
    "MB MN t200o0 L4 g>cc l8ece l4al3g L4a+agfgl8el3ct150";
constexpr Placed kSweetsArt[] = {
    {3, 1, 11, 1, "                    █▀▀▀▄"},
    {4, 1, 11, 1, "                    █    █ ▀ █▀▀█"},
    {5, 1, 11, 1, "                    █   ▄▀ █ █▀▀▀"},
    {6, 1, 11, 1, "             █      ▀▀▀▀   ▀ ▀▀▀▀     █"},
    {7, 1, 11, 1, "             █    ▀   ▀               █"},
    {8, 1, 11, 1, "  █▀▀▀▀ █▀▀▀ █▀▀█ █▀▀▀█ █▀▀▀█ █▀▀▀▀ ▀▀█▀▀ █▀▀▀█ █▀▀▀█"},
    {9, 1, 11, 1, "  ▀▀▀▀█ █    █  █ █   █ █   █ ▀▀▀▀█   █   █▀▀▀▀ █   █"},
    {10, 1, 11, 1, "  ▄▄▄▄█ █▄▄▄ █  █ █▄▄▄█ █   █ ▄▄▄▄█   █▄▄ █▄▄▄▄ █   █"},
    {11, 1, 11, 1, "           ▄▄▄▄▄"},
    {12, 1, 11, 1, "           █   █ ▄▀▀▀█  █   █ █▀▀▀▀ █▀▀▀█ █▀▀▀█"},
    {13, 1, 11, 1, "           █▀▀▀▀ █   █  █   █ ▀▀▀▀█ █▀▀▀▀ █   █"},
    {14, 1, 11, 1, "           █     █▄▄▄█▄ █▄▄▄█ ▄▄▄▄█ █▄▄▄▄ █   █"},
    {15, 1, 11, 1, "                      ▄"},
    {16, 1, 11, 1, "          ▀           █"},
    {17, 1, 11, 1, "    █▀▀▀▀ █ █▀▀▀█ █▀▀▀█"},
    {18, 1, 11, 1, "    ▀▀▀▀█ █ █   █ █   █"},
    {19, 1, 11, 1, "    ▄▄▄▄█ █ █   █ █▄▄▄█"},
    {15, 28, 5, 1, "▄▄    ▄▄"},
    {16, 28, 5, 1, " █  ▀  █"},
    {17, 28, 5, 1, " █  █  █  ▄▀▀▀█"},
    {18, 28, 5, 1, " █  █  █  █   █"},
    {19, 28, 5, 1, "▄█▄ █ ▄█▄ █▄▄▄█▄ "},
    {19, 45, 11, 1, "▄ ▄ ▄"},
};

// Screen 3: the mail-order house (row 11 stays as the break left it).
constexpr std::string_view kMailOrderJingle = "MB MNO1 t150 L4 fl8el3dl32cecececece";
constexpr Placed kMailOrderArt[] = {
    {4, 1, 11, 1, "     ███▄      ▄███          ▄▄"},
    {5, 1, 11, 1, "     ██ ▀█▄  ▄█▀ ██          ▀▀"},
    {6, 1, 11, 1, "     ██   ▀██▀   ██  ██████  ██  ██ ▄███▄  ██████"},
    {7, 1, 11, 1, "     ██          ██  ██   █  ██  ███▀  ██  ██   █"},
    {8, 1, 11, 1, "     ██          ██  ██████  ██  ██    ██  ██████"},
    {9, 1, 11, 1, "     ██          ██  ██      ██  ██    ██  ██"},
    {10, 1, 11, 1, "     ██          ██  ██████  ██  ██    ██  ██████"},
    {12, 1, 11, 1, "     ▄▄█████▄▄                      ██  ██"},
    {13, 1, 11, 1, "    ██▀     ▀██                     ██  ██"},
    {14, 1, 11, 1, "    ██       ██   ██    ██  ██████  ██  ██  ██████"},
    {15, 1, 11, 1, "    ██       ██   ██    ██  ██   █  ██  ██  ██   █"},
    {16, 1, 11, 1, "    ██    ▄▄ ██   ██    ██  ██████  ██  ██  ██████"},
    {17, 1, 11, 1, "    ██▄   ▀▀███   ██▄  ▄██  ██      ██  ██  ██"},
    {18, 1, 11, 1, "     ▀███████▀██  ▀██████▀  ██████  ██  ██  ██████"},
};

// Screen 4: public television (rows 7 and 16 stay as the break left them).
constexpr Placed kTelevisionArt[] = {
    {3, 1, 15, 1, "   █▀▀▄      ▄   █▀▀█ █▀▀▄ █▀▄    ▀▀▀█ █▀▄  █▀▀▀"},
    {4, 1, 15, 1, "   █ ▄▀ ▄▄▄▄ ▄   █  █ █  █ █  █ U   █▀ █  █ █"},
    {5, 1, 15, 1, "   █ ▀▄ █▄▄█ █   █▀▀█ █▀█  █  █ N ▄█▀  █  █ █▀"},
    {6, 1, 15, 1, "   █▄▄▀ █▄▄▄ █   █  █ █ █▄ █▄▀  D █▄▄▄ █▄▀  █"},
    {8, 1, 15, 1, "         ▄  █                   █▀▀▀  █  █▀▀▀"},
    {9, 1, 15, 1, "    ▄▄▄▄ ▄ ▄█▄ ▄▄▄▄ ▄▄▄▄  ▄▄▄   █     █  █   "},
    {10, 1, 15, 1, "    █▄▄▄ █  █   ▄▄▀ █▄▄█ █  █   ▀▀▀█  █  █▀▀ "},
    {11, 1, 15, 1, "    ▄▄▄█ █  █  █▄▄▄ █▄▄▄ █  █   ▄▄▄█  █  █▄▄▄"},
    {12, 1, 15, 1, "                         ▄"},
    {13, 1, 15, 1, "              ▀  ▄▄▄   ▄▄█ ▄▄▄▄  ▄▄▄"},
    {14, 1, 15, 1, "              █ █  █  █  █ █▄▄█ █   "},
    {15, 1, 15, 1, "              █ █  █  █▄▄█ █▄▄▄ █   "},
    {17, 1, 15, 1, "        ▄██       █▀▀▀█      ▄ █       "},
    {18, 1, 15, 1, "       ▀▀██       █   █ ▄▄▄▄ ▄ █▄▄▄ ▄▄▄▄"},
    {19, 1, 15, 1, "         ██  ▄▄   █ ▀█▀ █▄▄█ █ █  █ █▄▄█"},
    {20, 1, 15, 1, "         ██ ▀██▀  █  ▀█ █▄▄▄ █ █  █ █▄▄▄"},
};
constexpr std::string_view kTelevisionJingle = "MB t150O1 Mn L2 Cg l4>c<a+fl2g";

// Screen 5: chocolate.
constexpr std::string_view kChocolateJingle = "MBO2L10eedefcp10cddeegff";
constexpr Placed kChocolateArt[] = {
    {2, 1, 15, 1, "   ▄              ▄ ▄   "},
    {3, 1, 15, 1, "   █ ▄▄▄▄      ▄▄▄█ ▄ ███"},
    {4, 1, 15, 1, " ▄▄█ █▄▄█▄  ▄  █▄▄█ █ █▄▄"},
    {5, 1, 15, 1, "            ▀"},
    {6, 1, 13, 1, " █   █ █▀▀█ █▀▀▀▀ █  █ █▀▀▀▄  █▀▀▀▀ ▀▀█▀▀ ▀▀█▀▀ █▀▀▀▀"},
    {7, 1, 13, 1, "  █ █  █  █ █     █  █ █    █ █       █     █   █"},
    {8, 1, 13, 1, "   █   █  █ █ ▄▄▄ █  █ █  ▄▀  █▀▀     █     █   █▀▀"},
    {8, 52, 15, 1, " ▀▀▀"},
    {9, 1, 13, 1, "  █    █▄▄█ █▄▄▄█ █▄▄█ █   ▀▄ █▄▄▄▄   █     █   █▄▄▄▄"},
    {10, 1, 15, 1, "     ▄ ▄       ▄▄▄     ▄                  █ ▄▀ ▄█▄   ▄▄▄ ▄▄▄"},
    {11, 1, 15, 1, "  █▀▀█ ▄ ███   █▄▄ █▀▀ █▀▀█ █▀█▀█ ███ █▀▀ █▀▄   █    █▄▄ █ █"},
    {12, 1, 15, 1, "  █▄▄█ █ █▄▄   ▄▄█ █▄▄ █  █ █ ▀ █ █▄▄ █▄▄ █  █  █    ▄▄█ █▄█"},
    {13, 1, 15, 1, "                           "},
    {14, 1, 15, 1, " █                 █          █               █           █"},
    {15, 1, 15, 1, " █   ▀             █ ▀ ▄▄▄    █     ▀         █           █"},
    {16, 1, 15, 1, " █▀█ █ █▀█▀█ █▀█▀█ █ █ █▄▄ █▀ █▀█   █ █▀█ █▀█ █▀█ █ █ █▀ ▀█▀ ▀▀"},
    {17, 1, 15, 1, " █ █ █ █ ▀ █ █   █ █ █ ▄▄█ █▄ █ █  ▄█ █▄█ █▄█ █ █ █▄█ █   █      "},
    {18, 1, 15, 1, "         ▄        ▄▄▄▄▄▄▄  ▄  ▄▄▄▄▄▄▄  ▄  ▄▄█ ▄ ▄▄▄▄▄▄▄  ▄"},
    {19, 1, 15, 1, "         █        █▄▄▄▄    █  █        █▄▄▄▄▄▄█    █     █"},
    {20, 1, 15, 1, "         █▄▄▄▄▄▄  █▄▄▄▄▄▄  █  █▄▄▄▄▄▄  █      █    █     ▄"},
};

// Screen 6: chocolate with a heart (rows 4 and 5 stay as the break left them).
constexpr Placed kHeartChocolateArt[] = {
    {6, 1, 4, 1, "                                                         ███▄███"},
    {7, 1, 4, 1, "                                                          █████"},
    {8, 1, 4, 1, "                                                           ███"},
    {9, 1, 4, 1, "                                                            ▀ "},
    {10, 1, 14, 1, "   ▄▄████▄▄   ▄▄████▄▄   ▄▄▄█████▄▄▄   ▄▄▄█████  ▄▄▄██████ ███"},
    {11, 1, 14, 1, "  ███▀▀  ▀▀███▀▀  ▀▀███ ███▀     ▀███ ███▀      ███▀       ███"},
    {12, 1, 15, 1, "  ███      ███      ███ ███       ███ ███       ███        ███"},
    {13, 1, 14, 1, "  ███      ███      ███ ███      ▄███ ███       ███        ███"},
    {14, 1, 14, 1, "  ███      ███      ███ ████████████▀ ███       ███        ███"},
    {15, 1, 14, 1, "  ███      ███      ███ ███           ███       ███        ███"},
    {16, 1, 14, 1, "  ███      ███      ███ ███           ███       ███        ███"},
    {17, 1, 14, 1, "  ███               ███ ███▄          ███       ███▄       ███"},
    {18, 1, 14, 1, "  ███               ███ ▀███████████  ███       ▀█████████ ███"},
};
constexpr std::string_view kHeartChocolateJingle =
    "O3 L6g>c<bgaO2L64g>gb<g>gb<g>gb<g>gb<g>gb<g>gb<g";

// Screen 7: the tonic. The slogan with a black heart over it, whose first row
// is partly redrawn where the heart's tip cut into it ...
constexpr Placed kTonicSlogan[] = {
    {3, 1, 15, 1, "  █▀▀▀▄ █▀▀█ █▀▀█ █▀▀█ █▀▀▀ █   █  █ █▀▀▀ █▀▀█ ▀▀▀█"},
    {4, 1, 15, 1, "  █   █ █  █ █▄▄█ █▄▄█ █▄▄  █   █▄▄█ █▄▄  █▄▄█ ▄▄▄█"},
    {5, 1, 15, 1, "  █   █ █  █ █    █    █    █   █  █ █    █ █  █"},
    {6, 1, 15, 1, "  ▀▀▀▀  ▀▀▀▀ ▀    ▀    ▀▀▀▀ ▀▀▀ ▀  ▀ ▀▀▀▀ ▀ ▀▀ ▀▀▀▀"},
    {14, 1, 7, 1, "  ▄▄▄▄          ▄  ▄▄           ▄▄ ▄      ▄"},
    {15, 1, 7, 1, "  █   █ ▀ ▄▄▄▄  █▄█▀  ▄▄▄ ▄▄▄▄ ▄█▄▄█▄  ▄▄▄█ ▄▄▄▄ ▄▄▄"},
    {16, 1, 7, 1, "  █   █ █ █▄▄█  █▀█   █   █  █  █  █   █  █ █▄▄█ █"},
    {17, 1, 7, 1, "  █▄▄▄▀ █ █▄▄▄  █ ▀█▄ █   █▄▄█▄ █  █   █▄▄█ █▄▄▄ █"},
    {18, 1, 7, 1, "      ▄▄▄▄▄▄   ▄   ▄  ▄▄▄▄▄  ▄▄▄▄▄  ▄▄▄▄▄  ▄▄▄▄▄  ▄▄▄▄▄"},
    {19, 1, 7, 1, "      ▄▄▄▄▄█   █▄▄▄█  █▄▄▄█  █      ▄▄▄▄█  █▄▄▄█  █   █"},
    {20, 1, 7, 1, "      █▄▄▄▄▄   █   █  █▄▄▄▄  █      █▄▄▄▄  █▄▄▄▄  █   █"},
    {7, 1, 0, 1, "                             ▄█████▄  ▄█████▄"},
    {8, 1, 0, 1, "                            ██████████████████"},
    {9, 1, 0, 1, "                            ██████████████████"},
    {10, 1, 0, 1, "                             ████████████████"},
    {11, 1, 0, 1, "                              ▀████████████▀"},
    {12, 1, 0, 1, "                               ▀██████████▀"},
    {13, 1, 0, 1, "                                 ▀██████▀"},
    {14, 1, 0, 1, "                                   ▀██▀"},
    {14, 1, 7, 1, "  ▄▄▄▄          ▄  ▄▄"},
    {14, 33, 7, 1, "▄▄ "},
    {14, 36, 7, 0, "▄"},
};
constexpr std::string_view kTonicBeat = "MB MS O0 L7 C";
// ... and after a beat a red heart in front of it, shifted left; its two cells
// that overlap the black heart sit on black.
constexpr Placed kTonicRedHeart[] = {
    {7, 1, 4, 1, "                  ▄█████▄  ▄█████"},
    {7, 34, 4, 0, "▄"},
    {8, 1, 4, 1, "                 ██████████████████"},
    {9, 1, 4, 1, "                 ██████████████████"},
    {10, 1, 4, 1, "                  ████████████████"},
    {11, 1, 4, 1, "                   ▀████████████"},
    {11, 33, 4, 0, "█"},
    {12, 1, 4, 1, "                    ▀██████████▀"},
    {13, 1, 4, 1, "                      ▀██████▀"},
    {14, 1, 4, 1, "                        ▀██▀ "},
    {14, 1, 7, 1, "  ▄▄▄▄          ▄  ▄▄"},
};
constexpr std::string_view kTonicChime = "MSF";

// Screen 8: throat lozenges, then the blowing wind.
constexpr Placed kLozengeArt[] = {
    {11, 4, 4, 7, "▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀▀"},
    {12, 4, 12, 7, " █▀▀▀▀▀  █                        █   █▀▀▀▀▀            █ "},
    {13, 4, 12, 7, " █  ▀    █                            █     ▀           █ "},
    {14, 4, 12, 7, " █▀ █ █▀ █▀█ █▀█ █▀ █▀█▀█ █▀█▀ █▀█ █▀ █▀ █▀ █ █▀█ █▀█ █▀█ "},
    {15, 4, 12, 7, " █  █ ▀█ █ █ █▀▀ █  █ █ █ █ █  █ █ ▀█ █  █  █ █▀▀ █ █ █ █ "},
    {16, 4, 12, 7, " █  █ ▄█ █ █ █▄▄ █  █ ▀ █ █▄█▄ █ █ ▄█ █  █  █ █▄▄ █ █ █▄█ "},
    {17, 4, 4, 7, "▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄▄"},
};

void show_games(platform::Console& con) {
  con.play_music(kGamesJingle);
  platform::draw(con, kGamesArt);
}

void show_sweets(platform::Console& con) {
  con.play_music(kSweetsJingle);
  platform::draw(con, kSweetsArt);
}

void show_mail_order(platform::Console& con) {
  con.play_music(kMailOrderJingle);
  platform::draw(con, kMailOrderArt);
}

void show_television(platform::Console& con) {
  platform::draw(con, kTelevisionArt);
  con.play_music(kTelevisionJingle);
}

void show_chocolate(platform::Console& con) {
  con.play_music(kChocolateJingle);
  platform::draw(con, kChocolateArt);
}

void show_heart_chocolate(platform::Console& con) {
  platform::draw(con, kHeartChocolateArt);
  con.play_music(kHeartChocolateJingle);
}

void show_tonic(platform::Console& con) {
  platform::draw(con, kTonicSlogan);
  con.play_music(kTonicBeat);
  platform::pause(con, 1);
  platform::draw(con, kTonicRedHeart);
  con.play_music(kTonicChime);
}

// Two close tones per step sweeping up and down twice: a whistling wind.
void blow_wind(platform::Console& con) {
  constexpr double kStepTicks = 0.03;
  for (int pass = 0; pass < 2; ++pass) {
    for (int f = 6000; f <= 20000; f += 50) {
      con.play_tone(f, kStepTicks);
      con.play_tone(f + 100, kStepTicks);
    }
    for (int f = 20000; f >= 6000; f -= 40) {
      con.play_tone(f, kStepTicks);
      con.play_tone(f + 100, kStepTicks);
    }
  }
}

void show_lozenges(platform::Console& con) {
  platform::draw(con, kLozengeArt);
  blow_wind(con);
}

}  // namespace

void show_advertisement(Plauder& p, int n) {
  switch (n) {
    case 1: show_games(p.con); break;
    case 2: show_sweets(p.con); break;
    case 3: show_mail_order(p.con); break;
    case 4: show_television(p.con); break;
    case 5: show_chocolate(p.con); break;
    case 6: show_heart_chocolate(p.con); break;
    case 7: show_tonic(p.con); break;
    case 8: show_lozenges(p.con); break;
    default: break;
  }
}

}  // namespace plauder
