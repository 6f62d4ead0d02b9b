// The gags that only show text: plain messages that go on to the chat,
// refusals, the orthography that decays and the bla-bla before an empty sky.
// The texts keep their period spellings and blanks on purpose.
#include <array>
#include <string>
#include <string_view>

#include "colours.h"
#include "drawing.h"
#include "gags.h"
#include "maker.h"
#include "star_field.h"

namespace auftakt {

namespace {

using namespace platform::colour;

constexpr int kFirstTextRow = 10;
constexpr int kTextColumn = 22;

// A refusal: the text for a second, then the driver says farewell.
void refuse_with(Auftakt& a, const BoxText& text) {
  box_rows(a.con, text);
  a.refused = true;
  star_wait(a, 1, false);
}

constexpr BoxText kRisks{
    "  Zu Risiken und Nebenwirkungen lesen  ",
    "    Sie das DOS-Handbuch und fragen    ",
    " Sie die Lemmings oder die Siedler...! ",
};
constexpr BoxText kCleanTheMonitor{
    "       Achtung: Hardware-Fehler!       ",
    "  Eventuell muss der Monitor während   ",
    "    des Programms gereinigt werden.    ",
};
constexpr BoxText kHealthMinister{
    " Der Bundesgesundheitsminister warnt:  ",
    " Dieses Programm kann sich negativ auf ",
    " Ihren psychischen Zustand auswirken!  ",
};
constexpr BoxText kComplaints{
    "  Beschwerden zu diesem Programm nimmt ",
    "  jede Polizei-Dienststelle oder eines ",
    "    unserer Aufnahmestudios entgegen.  ",
};
constexpr BoxText kInfants{
    "  Warnung - Diese Software darf nicht  ",
    "   von Kleinkindern unter zwei Jahren  ",
    "            genutzt werden!            ",
};
constexpr BoxText kKeyboard{
    "   Warnung: Für dieses Programm muss   ",
    "   eine Tastatur angeschlossen sein -  ",
    "    ansonsten keine Eingabe möglich.   ",
};
constexpr BoxText k24Hours{
    "   Dieses Programm darf nicht länger   ",
    "     als 24 Stunden am Tag genutzt     ",
    "                werden!                ",
};
constexpr BoxText kTextModeOnly{
    "    Trelmond bittet um Verständnis,    ",
    "    dass Mister Quobble 3.0 wie der    ",
    "   Vorgänger nur im Textmodus läuft.   ",
};
constexpr BoxText kDoesNotWantToLoad{
    "     Mister Quobble möchte zurzeit     ",
    " nicht geladen werden. Bitte versuchen ",
    "       Sie es später noch einmal.      ",
};
constexpr BoxText kButtonPush{
    "     Meinen Sie etwa, Mister Quobble   ",
    "    ist auf Knopfdruck für Sie da ???  ",
    "              Ts, ts, ts...            ",
};
constexpr BoxText kOrthography{
    " Ihre Anwesenheit beeinträchtigt einen ",
    "  ordnungsgemäßen Programmablauf - es  ",
    "  können Rechtschreibfehler auftreten  ",
};
// The same rows misspelt, shown one by one, each with its pause.
constexpr BoxText kOrthographyDecayed{
    " Ihre Anwäsenhait beainträchtigt einen ",
    "  ordnunksgemeßen Programmalbauf - es  ",
    "  können Rächtschraibfähler aufträten  ",
};
constexpr std::array<int, 3> kDecayPauses{1, 1, 2};
constexpr BoxText kBlaBla{
    "Bla, bla, bla, bla, bla, bla, bla, bla,",
    "bla, bla, bla, bla, bla, bla, bla, bla,",
    "bla, bla, bla, bla, bla, bla, bla, bla!",
};

// The web address fills 16 columns of its row; a shorter one is padded.
constexpr std::size_t kWebAddressColumns = 16;
static_assert(platform::kWebAddress.size() <= kWebAddressColumns,
              "the web address must fit into its 16 columns of the box");

}  // namespace

void risks_and_side_effects(Auftakt& a) { box_rows(a.con, kRisks); }

// The third row of the memory warning, where only the three dots blink, and
// its shadow.
constexpr std::array<platform::Placed, 3> kTextModeRow{{
    {12, kTextColumn, black, light_grey, "       und benutze Text-Modus"},
    {12, kTextColumn + 29, platform::blinking(black), light_grey, "...       "},
    {12, kTextColumn + 39, dark_grey, black, " █"},
}};

void too_little_free_ram(Auftakt& a) {
  platform::Console& con = a.con;
  box_row(con, 10, "      Ungenügend freier Speicher!      ", black, light_grey);
  box_row(con, 11, " Deaktiviere Soundkarten-Sprachausgabe ", black, light_grey);
  platform::draw(con, kTextModeRow);
  con.set_colour(black, light_grey);
}

void clean_the_monitor(Auftakt& a) { box_rows(a.con, kCleanTheMonitor); }
void health_ministers_warning(Auftakt& a) { box_rows(a.con, kHealthMinister); }
void complaints_to_the_police(Auftakt& a) { box_rows(a.con, kComplaints); }
void not_for_infants(Auftakt& a) { box_rows(a.con, kInfants); }
void keyboard_required(Auftakt& a) { box_rows(a.con, kKeyboard); }
void not_more_than_24_hours(Auftakt& a) { box_rows(a.con, k24Hours); }
void text_mode_only(Auftakt& a) { box_rows(a.con, kTextModeOnly); }

void does_not_want_to_load(Auftakt& a) { refuse_with(a, kDoesNotWantToLoad); }

void visit_the_web_site(Auftakt& a) {
  std::string address(platform::kWebAddress);
  address.resize(kWebAddressColumns, ' ');
  const std::string site_row = "  Trelmond-WebSite (" + address + "), ";
  refuse_with(a, {"     Besuchen Sie doch lieber die      ", site_row,
                  " anstatt Mister Quobble zu langweilen! "});
}

void not_at_a_button_push(Auftakt& a) { refuse_with(a, kButtonPush); }

void orthography_decays(Auftakt& a) {
  platform::Console& con = a.con;
  a.waited = true;
  box_rows(con, kOrthography);
  star_wait(a, 3, false);
  // The misspelt rows go over the text only; the shadow stays.
  for (int i = 0; i < 3; ++i) {
    con.set_colour(black, light_grey);
    con.locate(kFirstTextRow + i, kTextColumn);
    con.print_text(kOrthographyDecayed[static_cast<std::size_t>(i)]);
    star_wait(a, kDecayPauses[static_cast<std::size_t>(i)], false);
  }
}

void system_clock(Auftakt& a) {
  // The time of day as HH:MM, as it stands when the box appears.
  const std::string clock = a.con.time_text().substr(0, 5);
  const std::string clock_row = "            auf " + clock + " Uhr!!!           ";
  box_rows(a.con, {"      ACHTUNG! Die Systemuhr Ihres     ",
                    "        Computers steht momentan       ", clock_row});
}

void bla_bla(Auftakt& a) {
  platform::Console& con = a.con;
  box_rows(con, kBlaBla);
  star_wait(a, 1, false);
  // The box vanishes: the whole screen becomes sky, and a key ends the
  // empty sky early.
  con.set_colour(platform::keep, black);
  con.clear_screen();
  star_wait(a, 10, true);
  a.waited = true;
}

}  // namespace auftakt
