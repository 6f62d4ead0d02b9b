// The gags that wait for the user's keys: the code guess, the seven key
// presses, the start question, the VGA question and the survey.
#include <array>
#include <string>
#include <string_view>

#include "colours.h"
#include "drawing.h"
#include "gags.h"
#include "jingles.h"
#include "star_field.h"
#include "text.h"

namespace auftakt {

namespace {

namespace colour = platform::colour;
using platform::blinking;


// --- Code guess -------------------------------------------------------------

constexpr int kTries = 10;
constexpr int kBarRow = 12;

// The plain bar sits inside the box row's shaded ends (columns 24-59).
constexpr std::string_view kCodeBar = "░▒▓██████████████████████████████▓▒░";

constexpr std::array<platform::Placed, 5> kCorrectBar{{
    {kBarRow, 24, colour::cyan, colour::light_grey, "░▒▓████████"},
    {kBarRow, 35, colour::cyan, colour::blue, "│"},
    {kBarRow, 36, blinking(colour::light_cyan), colour::blue, "Correct Code"},
    {kBarRow, 48, colour::cyan, colour::blue, "│"},
    {kBarRow, 49, colour::cyan, colour::light_grey, "████████▓▒░"},
}};

constexpr std::array<platform::Placed, 5> kIncorrectBar{{
    {kBarRow, 24, colour::light_red, colour::light_grey, "░▒▓███████"},
    {kBarRow, 34, colour::light_red, colour::red, "│"},
    {kBarRow, 35, blinking(colour::light_red), colour::red, "Incorrect Code"},
    {kBarRow, 49, colour::light_red, colour::red, "│"},
    {kBarRow, 50, colour::light_red, colour::light_grey, "███████▓▒░"},
}};

constexpr BoxText kAccessDenied{
    "      Sie sind nicht legitimiert,      ",
    "     dieses Programm zu benutzen -     ",
    "          Zugriff verweigert!          ",
};

// A typed digit is its value; every other key counts as 0.
int guess_of(std::string_view key) {
  if (key.size() == 1 && key[0] >= '0' && key[0] <= '9') return key[0] - '0';
  return 0;
}

// --- Press any key ------------------------------------------------------------

struct KeyStep {
  int foreground;
  std::string_view text;
};

// Each step recolours the text only; the grey background stays.
constexpr std::array<KeyStep, 7> kKeySteps{{
    {colour::blue, "  Betätigen Sie eine beliebige Taste!  "},
    {colour::brown, "     STRIKE ANY KEY TO CONTINUE...     "},
    {colour::white, "    Um fortzusetzen, Taste drücken!    "},
    {colour::red, "   Beliebige Taste, um fortzufahren!   "},
    {colour::light_cyan, "   Drücken Sie eine beliebige Taste!   "},
    {colour::magenta, " Drücken Sie mal eine BELIEBIGE Taste! "},
    {colour::black, "             GUT GEMACHT!              "},
}};

// A key wait that gives up after an hour without a key.
constexpr int kKeyWaitSeconds = 3600;

// --- Survey ---------------------------------------------------------------------

struct SurveyAnswer {
  std::string_view key;
  BoxText reply;
};

// The product names and the odd spacing are the gag's own.
constexpr std::array<SurveyAnswer, 3> kSurveyAnswers{{
    {"W",
     {" Obwohl WinPaar ein Trelmond-Spiel     ", " ist, fühlt sich Mister Quobble jetzt  ",
      " doch etwas beleidigt... und tschüs!   "}},
    {"S",
     {" Space Quest ist zwar nicht schlecht,  ", " aber leider kein Trelmond-Programm... ",
      "                        ...und tschüs! "}},
    {"M",
     {"   Pech gehabt: Mister Quobble hält    ", "  überhaupt nichts von Schmeichlern!   ",
      "            ...und tschüs!             "}},
}};

}  // namespace

// Gag 11: ten tries to guess a random digit; the bar below the question
// answers each try.
void code_guess(Auftakt& a) {
  platform::Console& con = a.con;
  a.waited = true;
  // The bar in blue, with shaded ends.
  box_rows(con,
           {"  Geben Sie nun bitte den einstelligen ", "     Zahlen-Code ein (10 Versuche):    ",
            "  ░▒▓██████████████████████████████▓▒░ "},
           {colour::black, colour::black, colour::blue});

  const int code = platform::random_int(con, 10, 0);
  a.refused = true;
  for (int attempt = 1; attempt <= kTries; ++attempt) {
    if (guess_of(wait_key_with_stars(a)) == code) {
      platform::draw(con, kCorrectBar);
      con.play_music(jingles::kCodeRight);
      a.refused = false;
      star_wait(a, 3, false);
      break;
    }
    platform::draw(con, kIncorrectBar);
    con.play_music(jingles::kCodeWrong);
    star_wait(a, 2, false);
    con.locate(kBarRow, 24);
    con.set_colour(colour::blue, colour::light_grey);
    con.print_line(kCodeBar);
    // Keys typed while the failure showed are not guesses.
    con.flush_keys();
  }
  if (a.refused) {
    draw_red_frame(con);
    box_rows(con, kAccessDenied, colour::light_red, colour::red);
  }
}

// Gag 12: seven messages, each waiting for a fresh key press.
void press_any_key(Auftakt& a) {
  platform::Console& con = a.con;
  a.waited = true;
  box_rows(con, {kBlankBoxRow, "      Weiter mit beliebiger Taste      ", kBlankBoxRow});
  bool first = true;
  for (const KeyStep& step : kKeySteps) {
    // Keys typed ahead do not count as the press this message asks for.
    con.flush_keys();
    star_wait(a, kKeyWaitSeconds, true);
    if (first) {
      con.set_colour(step.foreground, colour::light_grey);
      first = false;
    } else {
      con.set_colour(step.foreground);
    }
    con.locate(11, 22);
    con.print_line(step.text);
  }
  star_wait(a, 1, false);
}

// Gag 13: only "N" refuses; every other key starts the chat.
void start_question(Auftakt& a) {
  a.waited = true;
  box_rows(a.con, {"       Wollen Sie Mister Quobble       ",
                    "        allen Ernstes starten ?        ",
                    "                 (J/N)                 "});
  if (platform::upper_ascii(wait_key_with_stars(a)) == "N") a.refused = true;
}

// Gag 17: "J" refuses; "N" goes on with the driver's closing pause.
void vga_question(Auftakt& a) {
  platform::Console& con = a.con;
  box_rows(con, {"  Soll das Programm im hochauflösenden ",
                  "      VGA-Modus gestartet werden?      ",
                  "                 (J/N)                 "});
  std::string key;
  do {
    star_wait(a, 0, false);
    key = platform::upper_ascii(con.poll_key());
  } while (key != "J" && key != "N");
  if (key == "J") {
    box_rows(con, {"      Sorry, Mister Quobble läuft      ",
                    " nur im Textmodus - Ihre Konfiguration ",
                    "     kann nicht akzeptiert werden.     "});
    a.refused = true;
  } else {
    box_rows(con, {"      Dann bleiben wir also ruhig      ",
                    "    im Textmodus... auch ganz nett!    ", kBlankBoxRow});
  }
}

// Gag 19: every answer offends, so the program always ends.
void survey(Auftakt& a) {
  platform::Console& con = a.con;
  a.refused = true;
  box_rows(con,
           {" Kurze Umfrage: Was finden Sie besser? ", " (W)inPaar, (S)pace Quest              ",
            "                 oder (M)ister Quobble "},
           {colour::black, colour::magenta, colour::white});

  const SurveyAnswer* answer = nullptr;
  while (answer == nullptr) {
    const std::string key = platform::upper_ascii(wait_key_with_stars(a));
    for (const SurveyAnswer& candidate : kSurveyAnswers) {
      if (key == candidate.key) answer = &candidate;
    }
  }
  draw_red_frame(con);
  box_rows(con, answer->reply, colour::light_red, colour::red);
}

}  // namespace auftakt
