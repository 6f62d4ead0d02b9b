#include "prompt.h"

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

#include "colours.h"
#include "input.h"
#include "maker.h"
#include "quobble.h"
#include "text.h"
#include "window.h"

namespace quobble {
namespace {

namespace colour = platform::colour;

constexpr std::string_view kPrompt = "C:\\>";
constexpr int kFieldColumn = 11;
constexpr int kFieldLength = 64;

// Lines written one after another into the output area; "" is an empty line.
void print_lines(Quobble& q, std::initializer_list<std::string_view> lines) {
  for (std::string_view line : lines) area_print(q, line);
}

// The face of the empty-line surprise.
constexpr std::array<std::string_view, 5> kFace{
    "▄▄▄▄▄▄▄▄▄▄▄", "█ (ô)─(ô) █", "█   . .   █", "█  >───<  █", "▀▀▀▀▀▀▀▀▀▀▀",
};

// BEFEHL NICHT GEFUNDEN in a small font of half blocks.
constexpr std::array<std::string_view, 3> kNotFoundBanner{
    "▄▄▄▄ ▄▄ ▄▄ ▄▄ ▄ ▄ ▄   ▄▄▄ ▄ ▄▄ ▄ ▄ ▄▄▄  ▄▄  ▄▄ ▄▄ ▄ ▄ ▄▄▄ ▄▄  ▄▄ ▄▄▄",
    "█ ▄█ █▄ █▄ █▄ █▄█ █   █ █ ▄ █  █▄█  █   █   █▄ █▄ █ █ █ █ █ █ █▄ █ █",
    "█ ▄█ █▄ █  █▄ █ █ █▄  █ █ █ █▄ █ █  █   █▄█ █▄ █  █▄█ █ █ █▄▀ █▄ █ █",
};

// The tune of the banner. Its MB and MS stay in force: every later tone of
// the run plays in the background, staccato.
constexpr std::string_view kNotFoundTune = "MBMSO4L64 gp14g p8 g p10 gp20gp14g";

void empty_line_surprise(Quobble& q) {
  const int r = platform::random_int(q.con, 40, 1);
  if (r == 1) {
    for (std::string_view row : kFace) area_print(q, row);
  } else if (r == 2) {
    area_print(q, "Langeweile muss nicht sein: " + std::string(platform::kWebAddress));
    area_print(q, "");
  }
}

void unrecognised_command(Quobble& q) {
  if (platform::random_int(q.con, 20, 1) == 1) {
    for (std::string_view row : kNotFoundBanner) area_print(q, row);
    area_print(q, "");
    q.con.play_music(kNotFoundTune);
  } else {
    print_lines(q, {"Befehl oder Dateiname nicht gefunden", ""});
  }
}

// Three interleaved sweeps of short tones, about 50 seconds: 3400 Hz down to
// 37 Hz, 37 Hz up to 3400 Hz and 637 Hz up to 4000 Hz.
void wipe_noise(platform::Console& con) {
  for (int d = 637; d <= 4000; ++d) {
    con.play_tone(4037 - d, 0.1);
    con.play_tone(d - 600, 0.1);
    con.play_tone(d, 0.1);
  }
}

}  // namespace

void format_gag(Quobble& q) {
  platform::Console& con = q.con;
  area_print(q, "");
  con.beep();
  print_lines(q, {"ACHTUNG, Sie Spaßvogel! Sie haben einen", "sehr bösen Befehl eingegeben.",
                  "Aber ist ja nur eine Simulation.", "", "Mal schauen, was passiert (J/N)?", "",
                  ""});
  if (platform::upper_ascii(platform::wait_whole_key(con)) != "J") return;

  print_lines(q, {"Sie haben es so gewollt (keine Angst)...", ""});
  wipe_noise(con);
  area_clear(q);
  print_lines(q, {"Alle Programme, Benutzerdateien, das Betriebssystem und Treiber",
                  "wurden vom Datenträger C: gelöscht. (Nur ein Scherz!)", ""});
  con.play_tone(4000, 1);
  platform::wait_or_key(con, 1, 0);
  con.play_tone(4000, 1);
  platform::wait_or_key(con, 1, 0);
  con.play_tone(4000, 3);
  con.poll_key();  // one key typed during the noise is thrown away

  area_print(q, "Beliebige Taste drücken, um fortzusetzen.");
  platform::wait_whole_key(con);
  area_clear(q);
  platform::wait_or_key(con, 3, platform::key::enter);
  area_print(q, "Fataler Fehler : System reagiert nicht");
  platform::wait_or_key(con, 2, 0);
  area_print(q, "System bootunfähig");
  con.beep();
  platform::wait_or_key(con, 3, platform::key::enter);
  area_print(q, "");
  con.set_colour(colour::white);
  area_print(q, "INVALID ACCESS HANDLE!");
  con.set_colour(colour::light_grey);
  print_lines(q, {"Datenzugriff auf Laufwerk C: blockiert", ""});
  platform::wait_or_key(con, 4, platform::key::enter);
  print_lines(q, {"Natürlich alles Quatsch. So viel dazu...", ""});
}

void run_prompt(Quobble& q) {
  platform::Console& con = q.con;
  for (;;) {
    con.set_colour(colour::light_grey, colour::black);
    con.locate(q.area_row, kAreaColumn);
    con.print_line(kPrompt);
    const std::string line = command_field(con, q.area_row, kFieldColumn, kFieldLength,
                                           colour::light_grey, colour::black, kCommandCharacters);
    area_print(q, std::string(kPrompt) + line);

    // Only the exact words count: "FORMAT  C:", "DIR X" or "CD" are unknown.
    const std::string command = platform::upper_ascii(platform::trim_blanks(line));
    if (command == "QUOBBLE") {
      con.start_program("auftakt");
    } else if (command == "EXIT") {
      return;
    } else if (command.empty()) {
      empty_line_surprise(q);
    } else if (command == "CLS") {
      area_clear(q);
    } else if (command == "DIR") {
      print_lines(q, {"Keine interessanten Sachen vorhanden", ""});
    } else if (command == "FORMAT C:") {
      format_gag(q);
    } else if (command == "VER") {
      print_lines(q, {"", "QUOBBLE-DOS Version 1.00", ""});
    } else if (command == "TIME") {
      area_print(q, "Gegenwärtige Uhrzeit: " + con.time_text());
      print_lines(q, {"Manuelle Änderung nicht möglich", ""});
    } else if (command == "DATE") {
      area_print(q, "Gegenwärtiges Datum: " + con.date_text());
      print_lines(q, {"Manuelle Änderung nicht möglich", ""});
    } else if (command == "WIN") {
      area_print(q, "Keine Chance. Windows zurzeit nicht möglich");
    } else {
      unrecognised_command(q);
    }
  }
}

}  // namespace quobble
