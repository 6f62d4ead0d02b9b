#include "boot.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "colours.h"
#include "console.h"
#include "drawing.h"
#include "input.h"
#include "quobble.h"
#include "text.h"
#include "window.h"

namespace quobble {
namespace {

namespace colour = platform::colour;

constexpr int kLogoRow = 5;
constexpr int kLogoColumn = 17;
constexpr std::size_t kLogoWidth = 46;

// QUOBBLE in a block font three rows high over a double rule, and DOS in
// large letters; every row is padded with blanks to kLogoWidth.
constexpr std::array<std::string_view, 16> kBootLogo{
    " █▀▀▀█  █   █ █▀▀▀█ █▀▀▀▄ █▀▀▀▄ █    █▀▀▀",
    " █   █  █   █ █   █ █▀▀▀▄ █▀▀▀▄ █    █▀▀",
    " █▄▄▄█▄ █▄▄▄█ █▄▄▄█ █▄▄▄▀ █▄▄▄▀ █▄▄▄ █▄▄▄",
    " ═════════════════════════════════════════════",
    " ███████████▄     ▄██████████▄    ▄███████████",
    " ███      ▀███▄  ███▀      ▀███  ███▀",
    " ███        ▀███ ███        ███ ███",
    " ███         ███ ███        ███ ▀███",
    " ███         ███ ███        ███   ███▄",
    " ███         ███ ███        ███    ▀███████▄",
    " ███         ███ ███        ███          ▀███",
    " ███         ███ ███        ███            ███",
    " ███         ███ ███        ███            ███",
    " ███        ▄███ ███        ███            ███",
    " ███      ▄███▀  ███▄      ▄███          ▄███▀",
    " ███████████▀     ▀██████████▀  ████████████▀",
};

// The logo rows as code page 437 codes, kLogoWidth each.
using LogoRows = std::array<std::string, kBootLogo.size()>;

LogoRows fill_logo() {
  LogoRows rows;
  for (std::size_t i = 0; i < kBootLogo.size(); ++i) {
    rows[i] = platform::utf8_to_cp437(kBootLogo[i]);
    rows[i].resize(kLogoWidth, ' ');
  }
  return rows;
}

// Character `x` (1-based) of a logo row as text; "" past its end.
std::string logo_char(const std::string& row, int x) {
  if (x < 1 || static_cast<std::size_t>(x) > row.size()) return {};
  return platform::cp437_to_utf8(static_cast<std::uint8_t>(row[static_cast<std::size_t>(x - 1)]));
}

void draw_logo(platform::Console& con, const LogoRows& rows, int foreground) {
  con.locate(kLogoRow);
  platform::wait_or_key(con, 0.1, 0);
  con.set_colour(foreground);
  for (const std::string& row : rows) {
    con.locate(platform::keep, kLogoColumn);
    con.print_line(platform::cp437_string_to_utf8(row));
  }
}

// Writes character `x` of logo row `i` (1-based) in `foreground` at its place.
void logo_cell(platform::Console& con, const LogoRows& rows, int i, int x, int foreground) {
  con.set_colour(foreground);
  con.locate(kLogoRow - 1 + i, kLogoColumn - 1 + x);
  con.print_line(logo_char(rows[static_cast<std::size_t>(i - 1)], x));
}

// One column step of the shine sweep. Writes alone cost next to nothing on a
// terminal of today, so the steps keep a period PC's pace of their own.
constexpr double kShineStepSeconds = 0.025;

// Two white columns run through the logo: one from right to left over the
// name and the rule, one from left to right over DOS.
void shine_sweep(platform::Console& con, const LogoRows& rows) {
  for (int x = static_cast<int>(kLogoWidth); x >= 1; --x) {
    con.wait_frame(kShineStepSeconds);
    for (int i = 1; i <= 4; ++i) {
      logo_cell(con, rows, i, x, colour::white);
      logo_cell(con, rows, i, x + 1, colour::yellow);
    }
    const int y = static_cast<int>(kLogoWidth) + 1 - x;
    for (int i = 5; i <= 16; ++i) {
      logo_cell(con, rows, i, y, colour::yellow);
      logo_cell(con, rows, i, y + 1, colour::white);
    }
  }
}

constexpr int kMarqueeRow = 22;
constexpr int kMarqueeColumn = 7;
constexpr int kSignColumn = 34;
constexpr std::string_view kSign = "■ SIMULATION ■";
// The sign with a trailing blank that erases what it leaves behind.
constexpr std::string_view kMarqueeText = "■ SIMULATION ■ ";

// The sign slides along row 22 in dark grey, one column a step, each step
// with a rising tone.
void slide_marquee(platform::Console& con, int lead_blanks, int steps, std::size_t width) {
  con.set_colour(colour::dark_grey);
  const std::string s = std::string(static_cast<std::size_t>(lead_blanks), ' ') +
                        platform::utf8_to_cp437(kMarqueeText);
  for (int i = 1; i <= steps; ++i) {
    con.locate(kMarqueeRow, kMarqueeColumn);
    con.print_line(platform::cp437_string_to_utf8(s.substr(static_cast<std::size_t>(i - 1), width)));
    con.play_tone(37 * i, 0.1);
  }
}

// The sign with its two squares blinking.
constexpr auto kBlinkingSign = std::to_array<platform::Placed>({
    {kMarqueeRow, kSignColumn, platform::blinking(colour::white), platform::keep, "■ "},
    {kMarqueeRow, kSignColumn + 2, colour::white, platform::keep, "SIMULATION "},
    {kMarqueeRow, kSignColumn + 13, platform::blinking(colour::white), platform::keep, "■"},
});

void show_sign(platform::Console& con) {
  con.set_colour(colour::light_grey);
  con.locate(kMarqueeRow, kSignColumn);
  con.print_line(kSign);
}

}  // namespace

void show_logo(platform::Console& con) {
  const LogoRows rows = fill_logo();
  con.set_colour(colour::yellow, colour::black);
  for (int pass : {colour::dark_grey, colour::light_grey, colour::white, colour::brown})
    draw_logo(con, rows, pass);
  shine_sweep(con, rows);

  slide_marquee(con, 64, 38, 68);
  show_sign(con);
  platform::wait_or_key(con, 0.2, 0);
  platform::draw(con, kBlinkingSign);
  platform::wait_or_key(con, 1, platform::key::enter);
  show_sign(con);
  platform::wait_or_key(con, 0.1, 0);
  slide_marquee(con, 26, 41, 41);

  for (int pass : {colour::white, colour::light_grey, colour::dark_grey, colour::black})
    draw_logo(con, rows, pass);
}

namespace {

constexpr int kBiosColumn = 7;

void flash_bar(platform::Console& con, int foreground, double seconds) {
  con.locate(3, kBiosColumn);
  con.set_colour(foreground, colour::black);
  std::string bar;
  for (int i = 0; i < kAreaWidth; ++i) bar += "▀";
  con.print_line(bar);
  platform::wait_or_key(con, seconds, 0);
}

// The BIOS screen around the RAM count, all on black: the version line
// (its first text padded with 29 blanks), the maker's BIOS vendor and chip
// maker, and the lines above and below the count. Ends in light grey, the
// colour of the count.
constexpr auto kBiosHeader = std::to_array<platform::Placed>({
    {3, kBiosColumn, colour::light_cyan, colour::black,
     "ULTRA-Version 1.0                             "},
    {3, 53, platform::blinking(colour::green), colour::black, "256"},
    {3, 56, colour::light_grey, colour::black, "K DRAM, "},
    {3, 64, platform::blinking(colour::green), colour::black, "SVGA "},
    {3, 69, colour::light_grey, colour::black, "MODE  "},
    {4, kBiosColumn, colour::light_grey, colour::black,
     "Morvanta Modular BIOS v4.51PG, A Coffee Break Ally"},
    {5, kBiosColumn, colour::yellow, colour::black,
     "Morvantel(R) 80986DX-66 CPU, Morvantel Inside - Verstand optional"},
    {7, kBiosColumn, colour::light_grey, colour::black,
     "986-BIOS (C) 2003 American Megapowers Inc."},
    {11, kBiosColumn, colour::light_grey, colour::black, "Press <ESC> to bypass MEMORY test"},
    {22, kBiosColumn, colour::light_grey, colour::black, "Produced by Mister Quobble,"},
    {23, kBiosColumn, colour::light_grey, colour::black, "    EOPB11993-040990KF"},
});

constexpr int kRamStep = 64;
constexpr int kRamTop = 3968;
constexpr double kRunThroughStepSeconds = 0.0015;

// Counts the memory up in 64 KB steps with a click and a 0.2 s pause each.
// Esc makes a low tone once and lets the rest of the count run through at
// full speed; every other key is thrown away.
void ram_count(platform::Console& con) {
  int esc = 0;
  for (int m = kRamStep; m <= kRamTop; m += kRamStep) {
    const std::string key = con.poll_key();
    // A second Esc changes nothing more.
    if (key.size() == 1 && static_cast<std::uint8_t>(key[0]) == platform::key::escape) esc = std::max(esc, 1);
    con.locate(9, kBiosColumn);
    con.print_number(m, "##### KB OK");
    con.print_line();
    if (esc == 0) {
      con.play_tone(400, 0.1);
      con.play_tone(0, 0);
      // No keys are read during this pause.
      platform::pause_seconds(con, 0.2);
    } else {
      if (esc == 1) {
        esc = 2;
        con.play_tone(100, 2);
      }
      // The rest runs through without pauses, at about the pace of a period
      // PC's writes rather than in no time at all: the count visibly races
      // to its top, and the low tone sounds before the stop after the count
      // cuts it.
      con.wait_frame(kRunThroughStepSeconds);
    }
  }
}

// The configuration table, drawn into the output area in light grey.
constexpr std::array<std::string_view, 10> kConfigurationTable{
    "╔══════════════════════════════════════════════════════════════════╗",
    "║ System Configuration Simulated 1993-2003 by Mister Quobble       ║",
    "╠══════════════════════════════════════════════════════════════════╣",
    "║ Main Processor     : 80986        │ Base Memory Size   : 640 KB  ║",
    "║ Numeric Processor  : Present      │ Ext. Memory Size   : 3328 KB ║",
    "║ Floppy Drive A:    : 1.2 MB, 5¼   │ Hard Disk C: Type  : 47      ║",
    "║ Floppy Drive B:    : 1.44 MB, 3½  │ Hard Disk D: Type  : None    ║",
    "║ Display Type       : VGA or EGA   │ Serial Port(s)     : 3F8     ║",
    "║ ROM-BIOS Date      : 04/09/98     │ Parallel Port(s)   : 378     ║",
    "╚══════════════════════════════════════════════════════════════════╝",
};

// The driver messages as the area shows them; "" is an empty line and
// kPause a half-second pause. Period spellings ("Copywhite") are the joke.
constexpr std::string_view kPause = "\x01";
constexpr auto kDriverMessages = std::to_array<std::string_view>({
    "",
    "HIMEM: DOS XMS-Treiber, Version 83.07 - 04/10/99",
    "XMS-Version 9.0",
    "Copywhite 1988-2000 Meiersoft Corp.",
    kPause,
    "",
    "A20-Behandlungsroutine Nr. 1.",
    "64KB oberer Speicherbereich (HMA) ist verfügbar.",
    kPause,
    "",
    "",
    "MEIERSOFT EMM386, Expansionsspeicher-Manager, Version 4.44",
    "Copywhite Meiersoft Corporation 1986, 1995, 2002",
    "",
    "EMM386 erfolgreich installiert.",
    kPause,
    "",
    "Meiersoft SMARTDreif, Festplatten-Cache-Programm, Version 4.01",
    "Copywhite 1991, 1995, 2002 Meiersoft Corp.",
    kPause,
    "",
    "Größe des Cache: 2.080.768 Byte",
    "Größe des Cache während der Ausführung von Fenstern: 524.288 Byte",
    "",
    "---",
    "Um Mister Quobble zu starten, geben Sie QUOBBLE ein. Sonst: EXIT",
    "Type QUOBBLE to start Mister Quobble. Otherwise: EXIT",
    "",
    "",
});

}  // namespace

void show_bios_screen(Quobble& q) {
  platform::Console& con = q.con;
  flash_bar(con, colour::red, 0.05);
  flash_bar(con, colour::light_red, 0.1);
  flash_bar(con, colour::red, 0.05);

  platform::draw(con, kBiosHeader);

  ram_count(con);
  con.play_tone(0, 0);
  con.locate(11, kBiosColumn);
  con.print_line("Press <LED> If you want to run SETUP/EXTD-SET");
  platform::wait_or_key(con, 2, 0);

  // The wipe: 23 blank lines from the top, the last two scrolling.
  q.area_row = kAreaTop;
  const std::string blanks(kAreaWidth, ' ');
  for (int i = 0; i < 23; ++i) area_print(q, blanks);
  q.area_row = kAreaTop;

  for (std::string_view row : kConfigurationTable) area_print(q, row);
  con.beep();
  platform::wait_or_key(con, 0.5, 0);
  for (std::string_view message : kDriverMessages) {
    if (message == kPause) {
      platform::wait_or_key(con, 0.5, 0);
    } else {
      area_print(q, message);
    }
  }
}

}  // namespace quobble
