// The whole system as a user meets it, with the installed programs in a
// pseudo-terminal: the boot of quobble (Esc through the memory count), a
// command, QUOBBLE, whatever gag auftakt draws (answered as a user would),
// and then either the refusal picture or plauder's title, a name, a few chat
// lines, the quit dialog and the closing screen. Runs are repeated until both
// a refusal and the whole road have been seen.
//
// The gag program alone runs with its clock sped up (libfaketime, for that
// program only), so that the long gags pass in seconds; the other two run in
// real time.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "chat_screen.h"
#include "maker.h"
#include "pty_terminal.h"
#include "scratch_install.h"

namespace tests {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kGagSpeedUp = 10;
constexpr int kMostRuns = 30;  // a refusal comes in about one run of three
constexpr std::uint32_t kGrey = 0xAAAAAA, kRed = 0xAA0000;

// ---------------------------------------------------------------------------
// The gags as their boxes show them.

// How a user answers a gag.
enum class Asks { nothing, code, seven_keys, start_question, vga_question, survey };

struct Gag {
  int number;
  std::string_view shows;  // a text the box shows as the gag begins
  Asks asks = Asks::nothing;
};

constexpr Gag kGags[] = {
    {1, "Zu Risiken und Nebenwirkungen lesen"},
    {2, "Ungenügend freier Speicher!"},
    {3, "Achtung: Hardware-Fehler!"},
    {4, "Der Bundesgesundheitsminister warnt:"},
    {5, "Beschwerden zu diesem Programm nimmt"},
    {6, "Warnung - Diese Software darf nicht"},
    {7, "Warnung: Für dieses Programm muss"},
    {8, "Dieses Programm darf nicht länger"},
    {9, "Trelmond bittet um Verständnis,"},
    {10, "Mister Quobble möchte zurzeit"},
    {11, "Zahlen-Code ein (10 Versuche):", Asks::code},
    {12, "Weiter mit beliebiger Taste", Asks::seven_keys},
    {13, "allen Ernstes starten ?", Asks::start_question},
    {14, "Besuchen Sie doch lieber die"},
    {15, "ist auf Knopfdruck für Sie da ???"},
    {16, "Ihre Anwesenheit beeinträchtigt einen"},
    {17, "VGA-Modus gestartet werden?", Asks::vga_question},
    {18, "ACHTUNG: Quobble wird voraussichtlich"},
    {19, "Kurze Umfrage: Was finden Sie besser?", Asks::survey},
    {20, "- Ohne Worte -"},
    {21, "ACHTUNG! Die Systemuhr Ihres"},
    {22, "Wir schreiben das Jahr"},
    // 23 shows "Einen Moment..." before its bar, 24 after its bar ran back:
    // told apart by their endings.
    {23, "Einen Moment..."},
    {24, " 0%               50%              100% "},
    {25, "Bla, bla, bla, bla, bla, bla, bla, bla,"},
};

// What a refusing gag leaves in its box, rows 10-12 (columns 22-60).
struct Refusal {
  int gag;
  std::string rows[3];
};

std::vector<Refusal> refusals() {
  const std::string blank(39, ' ');
  return {
      {10,
       {"     Mister Quobble möchte zurzeit     ", " nicht geladen werden. Bitte versuchen ",
        "       Sie es später noch einmal.      "}},
      {11,
       {"      Sie sind nicht legitimiert,      ", "     dieses Programm zu benutzen -     ",
        "          Zugriff verweigert!          "}},
      {13,
       {"       Wollen Sie Mister Quobble       ", "        allen Ernstes starten ?        ",
        "                 (J/N)                 "}},
      {14,
       {"     Besuchen Sie doch lieber die      ",
        "  Trelmond-WebSite (" + std::string(platform::kWebAddress) + "), ",
        " anstatt Mister Quobble zu langweilen! "}},
      {15,
       {"     Meinen Sie etwa, Mister Quobble   ", "    ist auf Knopfdruck für Sie da ???  ",
        "              Ts, ts, ts...            "}},
      {17,
       {"      Sorry, Mister Quobble läuft      ", " nur im Textmodus - Ihre Konfiguration ",
        "     kann nicht akzeptiert werden.     "}},
      {18,
       {" ACHTUNG: Quobble wird voraussichtlich ", "         J E T Z T   N I C H T         ",
        "             gestartet !!!             "}},
      {19,
       {"   Pech gehabt: Mister Quobble hält    ", "  überhaupt nichts von Schmeichlern!   ",
        "            ...und tschüs!             "}},
      {24, {blank, blank, blank}},
  };
}

// ---------------------------------------------------------------------------
// Reading the screen.

bool shows(const PtyTerminal& t, std::string_view text) { return t.contains(text); }

// The standard gag box (or its red variant): upper and lower edge and the
// shadow.
bool shows_box(const PtyTerminal& t) {
  return cells(t, 9, 22, 39) == repeated("▄", 39) && cells(t, 13, 22, 39) == repeated("▀", 39) &&
         cells(t, 14, 23, 40) == repeated("▀", 40);
}

// The progress bars' wider box, which gag 24 draws at once over the
// standard one.
bool shows_wide_box(const PtyTerminal& t) {
  return cells(t, 10, 22, 40) == " 0%               50%              100% ";
}

const Gag* gag_shown(const PtyTerminal& t) {
  for (const Gag& gag : kGags) {
    if (shows(t, gag.shows)) return &gag;
  }
  return nullptr;
}

bool shows_title(const PtyTerminal& t) { return shows(t, "Version 3.00"); }

// The program a process runs now (after the hand-overs, the same process
// runs the next program).
std::string executable_of(pid_t pid) {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/exe", error).string();
}

// ---------------------------------------------------------------------------
// One run.

struct Outcome {
  int gag = 0;  // as recognised, 0 when none was
  bool refused = false;
};

class WholeRoad : public testing::Test {
 protected:
  void SetUp() override {
    if (kLibFaketime.empty()) GTEST_SKIP() << kNoFaketime;
    ASSERT_EQ(installed_.result().status, 0) << installed_.result().output;
    // Programs of the same names in the current directory must never run.
    for (const char* name : {"quobble", "auftakt", "plauder"}) {
      plant_script(elsewhere_.path() + "/" + name, marker(), "GEPFLANZT");
    }
  }

  std::string marker() const { return elsewhere_.path() + "/planted_ran"; }

  PtyTerminal::Options options() const {
    PtyTerminal::Options options;
    options.working_directory = elsewhere_.path();
    options.env = {{"LD_PRELOAD", QUOBBLE_LIBFAKETIME},
                   {"FAKETIME", "+0 x" + std::to_string(kGagSpeedUp)},
                   {"FAKETIME_ONLY_CMDS", "auftakt"}};
    return options;
  }

  // Boot and prompt: Esc through the memory count, VER, then QUOBBLE.
  void boot_and_start_the_gag(PtyTerminal& term) {
    ASSERT_TRUE(term.wait_for_row(11, "Press <ESC> to bypass MEMORY test", 60s)) << term.describe();
    term.send(keys::kEsc);
    ASSERT_TRUE(term.wait_for_row(23, "C:\\>█", 60s)) << term.describe();
    term.send("ver\r");
    ASSERT_TRUE(term.wait_for_text("QUOBBLE-DOS Version 1.00")) << term.describe();
    ASSERT_TRUE(term.wait_for_row(23, "C:\\>█")) << term.describe();
    term.send("quobble\r");
    ASSERT_TRUE(term.wait_for([](const PtyTerminal& t) {
      return shows_box(t) || shows_wide_box(t);
    })) << term.describe();
    EXPECT_EQ(executable_of(term.pid()), installed_.program("auftakt"));
  }

  // Answers whatever the gag asks until the program ends or the chat's
  // title shows. A user who wants a refusal says no where a gag asks.
  //
  // A key goes out once the box has changed since the last one (the gag
  // took it and asks again), or when the box stays as it was for a long
  // time (a flush dropped the key), and never while the box shows a
  // refusal. Keys typed on into a gag that has its answer would outlast
  // the end's short quiet spell and reach the shell, as they would for a
  // user.
  void play_the_gag(PtyTerminal& term, bool want_refusal, Outcome& run) {
    const Gag* gag = nullptr;
    int code_guess = 0;
    auto last_key = Clock::now() - 1h;
    std::string box_at_key;
    bool box_changed = true;
    const auto deadline = Clock::now() + 5min;
    const auto box = [&] {
      std::string text;
      for (int row = 9; row <= 13; ++row) text += cells(term, row, 22, 39);
      return text;
    };
    while (!term.exited() && !shows_title(term) && Clock::now() < deadline) {
      term.pump(50ms);
      if (!gag) {
        gag = gag_shown(term);
        if (gag) run.gag = gag->number;
      }
      if (!gag || shows_refusal(term)) continue;
      if (box() != box_at_key) box_changed = true;
      const auto since = Clock::now() - last_key;
      if (since < 400ms || (!box_changed && since < 8s)) continue;
      switch (gag->asks) {
        case Asks::nothing:
          continue;
        case Asks::code:
          // The plain bar again: the box waits for the next guess. Wrong
          // guesses on purpose are letters (read as 0).
          if (cells(term, 12, 24, 36) != "░▒▓" + repeated("█", 30) + "▓▒░") continue;
          term.send(want_refusal ? "x" : std::to_string(code_guess++ % 10));
          break;
        case Asks::seven_keys:
          term.send(" ");
          break;
        case Asks::start_question:
          term.send(want_refusal ? "n" : "j");
          break;
        case Asks::vga_question:
          term.send(want_refusal ? "j" : "n");
          break;
        case Asks::survey:
          term.send("m");
          break;
      }
      last_key = Clock::now();
      box_at_key = box();
      box_changed = false;
    }
    if (term.exited()) {
      run.refused = true;
      return;
    }
    ASSERT_TRUE(shows_title(term)) << "gag " << run.gag << "\n" << term.describe();
    EXPECT_EQ(executable_of(term.pid()), installed_.program("plauder"));
  }

  // The box shows the last rows of a refusal whose rows differ from any
  // question (the start question's refusal keeps the question's rows).
  bool shows_refusal(const PtyTerminal& term) const {
    for (const Refusal& refusal : refusals_) {
      if (refusal.gag == 13 || refusal.gag == 24) continue;
      bool same = true;
      for (int i = 0; i < 3; ++i) same = same && cells(term, 10 + i, 22, 39) == refusal.rows[i];
      if (same) return true;
    }
    return false;
  }

  // What a refusal leaves: the box with the gag's last rows, nothing below
  // it, no star, the cursor under the box, the terminal back as it was.
  void check_the_refusal(PtyTerminal& term, const Outcome& run) {
    EXPECT_EQ(term.exit_status(), 0);
    EXPECT_TRUE(shows_box(term)) << term.describe();
    const Refusal* matched = nullptr;
    for (const Refusal& refusal : refusals_) {
      bool same = true;
      for (int i = 0; i < 3; ++i) same = same && cells(term, 10 + i, 22, 39) == refusal.rows[i];
      if (same) matched = &refusal;
    }
    ASSERT_NE(matched, nullptr) << "gag " << run.gag << "\n" << term.describe();
    if (run.gag != 0 && run.gag != 23 && run.gag != 24) {
      EXPECT_EQ(matched->gag, run.gag);
    }
    const bool red = matched->gag == 11 || matched->gag == 19;
    EXPECT_EQ(term.cell(11, 30).bg, red ? kRed : kGrey) << term.describe();
    for (int row = 15; row <= 23; ++row) {
      EXPECT_EQ(term.row_text(row), std::string(80, ' ')) << row << "\n" << term.describe();
    }
    EXPECT_FALSE(term.contains("·")) << term.describe();
    EXPECT_EQ(term.cursor_row(), 15);
    EXPECT_EQ(term.cursor_column(), 1);
    EXPECT_TRUE(term.cursor_visible());
    auto settings = term.settings();
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->c_lflag & ECHO);
    EXPECT_TRUE(settings->c_lflag & ICANON);
  }

  // The chat from its title to the closing screen; false when the chat's
  // time ran out before the quit dialog let the user go.
  bool chat_to_the_end(PtyTerminal& term) {
    const bool name_prompt = reach_name_prompt(term, 120);
    EXPECT_TRUE(name_prompt) << term.describe();
    if (!name_prompt) return false;
    term.send("Hans\r");
    EXPECT_TRUE(term.wait_for_text("   Hallo, Hans!")) << term.describe();
    EXPECT_TRUE(term.wait_for([](const PtyTerminal& t) {
      return last_row_starting(t, "> ").has_value();
    })) << term.describe();

    for (std::string_view line : {"Wo bist du?", "Wie ist das Wetter?"}) {
      term.send(std::string(line) + "\r");
      const bool replied = term.wait_for(
          [&](const PtyTerminal& t) { return answered(t, line) || closing_screen(t); }, 120s);
      EXPECT_TRUE(replied) << line << "\n" << term.describe();
      if (!replied || closing_screen(term)) return false;
    }

    const Dialog dialog = quit_through_dialog(term, 12, 120s);
    EXPECT_NE(dialog, Dialog::pending) << term.describe();
    const bool asked = dialog == Dialog::yes_no;
    EXPECT_TRUE(term.wait_for(closing_screen, 60s)) << term.describe();
    EXPECT_NE(term.row_text(13).find("Trelmond"), std::string::npos) << term.describe();

    std::optional<int> status;
    for (int i = 0; i < 30 && !status; ++i) {
      term.send("x");
      status = term.wait_exit(1s);
    }
    EXPECT_EQ(status, 0) << term.describe();
    EXPECT_TRUE(closing_screen(term)) << term.describe();
    EXPECT_TRUE(term.cursor_visible());
    return asked;
  }

  ScratchInstall installed_;
  ScratchDirectory elsewhere_{"quobble_elsewhere"};
  const std::vector<Refusal> refusals_ = refusals();
};

TEST_F(WholeRoad, RefusalAndWholeRoadWithTheInstalledPrograms) {
  bool refusal_seen = false, road_seen = false;
  std::vector<int> gags;
  for (int attempt = 1; attempt <= kMostRuns && !(refusal_seen && road_seen); ++attempt) {
    SCOPED_TRACE("run " + std::to_string(attempt));
    rusage before{};
    ::getrusage(RUSAGE_CHILDREN, &before);
    const auto started = Clock::now();
    PtyTerminal term(installed_.program("quobble"), options());
    Outcome run;
    boot_and_start_the_gag(term);
    if (HasFatalFailure()) return;
    play_the_gag(term, !refusal_seen, run);
    if (HasFatalFailure()) return;
    gags.push_back(run.gag);
    if (run.refused) {
      check_the_refusal(term, run);
      refusal_seen = true;
    } else if (!road_seen) {
      road_seen = chat_to_the_end(term);
      if (road_seen) {
        // What one road costs: time, bytes to the terminal, processor.
        rusage after{};
        ::getrusage(RUSAGE_CHILDREN, &after);
        auto cpu = [](const rusage& r) {
          return r.ru_utime.tv_sec + r.ru_stime.tv_sec +
                 (r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1e6;
        };
        const double seconds = std::chrono::duration<double>(Clock::now() - started).count();
        RecordProperty("road_seconds", std::to_string(seconds));
        RecordProperty("road_bytes", std::to_string(term.output().size()));
        RecordProperty("road_cpu_share", std::to_string((cpu(after) - cpu(before)) / seconds));
      }
    }
    EXPECT_FALSE(std::filesystem::exists(marker())) << "a planted program ran";
    if (HasFailure()) return;
  }
  std::string seen;
  for (int gag : gags) seen += " " + std::to_string(gag);
  RecordProperty("gags", seen);
  EXPECT_TRUE(refusal_seen) << "gags:" << seen;
  EXPECT_TRUE(road_seen) << "gags:" << seen;
}

}  // namespace
}  // namespace tests
