// The chat loop: each turn reads a line, checks the chat time and lets one
// reply group answer; the time-out farewell and the quit dialog end the chat.
#include "chat_loop.h"

#include <array>
#include <string>
#include <string_view>

#include "end_sequence.h"
#include "keyword_groups.h"
#include "line_editor.h"
#include "plauder.h"
#include "reply_groups.h"
#include "text.h"

namespace plauder {

namespace {

constexpr std::string_view kPrompt = "> ";

// The climbing farewell tune: one phrase per string, each a step shorter in
// note length; the octave carries over and rises one step per phrase.
constexpr std::array<int, 6> kFarewellLengths{17, 21, 25, 29, 33, 37};
constexpr std::string_view kFarewellPhrase = "CEFG+A+BA+G+FED>";

// Waits for one of the keys in `accepted` (upper-cased a-z); every other key
// is ignored without echo.
std::string wait_for_answer(platform::Console& con, std::string_view accepted) {
  while (true) {
    // An extended key is no answer, nor is its scan code.
    const std::string key = platform::wait_whole_key(con);
    if (platform::is_extended_key(key)) continue;
    const std::string upper = platform::upper_ascii(key);
    if (upper.size() == 1 && accepted.find(upper[0]) != std::string_view::npos) return upper;
  }
}

void play_farewell_tune(platform::Console& con) {
  con.play_music("O0");
  for (int length : kFarewellLengths) {
    con.play_music("MS L " + std::to_string(length) + std::string(kFarewellPhrase));
  }
}

}  // namespace

[[noreturn]] void chat_loop(Plauder& p) {
  while (true) chat_turn(p);
}

void chat_turn(Plauder& p) {
  platform::Console& con = p.con;
  con.flush_keys();
  con.set_colour(kInputColour);
  con.print_line();
  const std::string chat_line = normalise_line(con.read_line(kPrompt));
  // The clock is read as soon as the line is in: an advertisement break that
  // fell due while the user typed runs here, before the reply colour is set.
  const double chat_seconds = con.elapsed_seconds() - p.chat.chat_start_time;
  con.print_line();
  con.set_colour(kReplyColour);
  if (chat_seconds > p.chat.chat_time_limit) time_out_farewell(p);
  answer(p, classify(chat_line), chat_line);
}

void answer(Plauder& p, ReplyGroup group, const std::string& chat_line) {
  switch (group) {
    case ReplyGroup::where: return where_group(p);
    case ReplyGroup::can_what: return can_what_group(p);
    case ReplyGroup::can: return can_group(p);
    case ReplyGroup::name: return name_group(p);
    case ReplyGroup::you_are: return you_are_group(p);
    case ReplyGroup::identity: return identity_group(p);
    case ReplyGroup::goodbye: return goodbye_group(p);
    case ReplyGroup::topic: return topic_group(p);
    case ReplyGroup::age: return age_group(p);
    case ReplyGroup::quit: return quit_dialog(p);
    case ReplyGroup::computer: return computer_group(p);
    case ReplyGroup::sex_question: return sex_question_group(p);
    case ReplyGroup::sex_remark: return sex_remark_group(p);
    case ReplyGroup::no: return no_group(p);
    case ReplyGroup::yes: return yes_group(p);
    case ReplyGroup::empty: return empty_group(p);
    case ReplyGroup::weather: return weather_reply(p);
    case ReplyGroup::greeting: return greeting_group(p);
    case ReplyGroup::how_are_you: return how_are_you_group(p);
    case ReplyGroup::would_you: return would_you_group(p);
    case ReplyGroup::want: return want_group(p);
    case ReplyGroup::i_am: return i_am_group(p);
    case ReplyGroup::one_word: return one_word_group(p, chat_line);
    case ReplyGroup::advert: return advert_group(p);
    case ReplyGroup::should_i: return should_i_group(p);
    case ReplyGroup::version: return version_group(p);
    case ReplyGroup::author: return author_group(p);
    case ReplyGroup::fallback: return fallback_group(p, chat_line);
  }
}

[[noreturn]] void time_out_farewell(Plauder& p) {
  p.con.timer_off();
  const ChatState& c = p.chat;
  const TitleState& t = p.title;
  const std::array<std::string, 10> farewells{
      "Entschuldige, aber ich habe noch was zu erledigen. Bis dann!",
      "Ich hab jetzt wirklich keine Lust mehr, mich weiter zu lanweilen. Tschüs!",
      "Ich hatte ja gehofft, du würdest von alleine wieder gehen, aber jetzt\n"
      "muss ich dich einfach rausschmeißen!",
      "Ich finde, ich habe mich jetzt lange genug mit dir beschäftigt.",
      "Ich muss mich jetzt wieder wichtigeren Sachen zuwenden. Tschüs!",
      "Ich hab jetzt wirklich genug.\nWar schön mit dir, " + c.first_name + "!",
      "Ich breche das Programm jetzt ab. Merke Dir aber immer:\n" + t.fact_line_1 + "\n" +
          t.fact_line_2,
      "Die Sekunde das Abschieds ist gekommen! Bis zum nächsten Mal!",
      "Ich hab da noch eine kleine Grafik, die ich immer wieder gern zeige...",
      "Ich liebe Programme, bei denen der Benutzer rausgeworfen wird...",
  };
  print_reply(p.con, farewells[free_draw(p.con, static_cast<int>(farewells.size())) - 1]);
  play_farewell_tune(p.con);
  platform::pause_seconds(p.con, 1);
  end_sequence(p);
}

void quit_dialog(Plauder& p) {
  platform::Console& con = p.con;
  if (free_draw(con, 3) != 1) {
    con.print_text(free_draw(con, 2) == 1 ? "Möchtest du dieses geniale Programm beenden? (J/N)"
                                        : "Sag nicht, du willst aufhören? (J/N)");
    if (wait_for_answer(con, "JN") == "J") end_sequence(p);
    stay_reply(p);
    return;
  }
  if (free_draw(con, 2) == 1) {
    con.print_text("Willst du etwa aufhören?!   [N]ein  [N]ö  [N]ee");
    wait_for_answer(con, "N");
    stay_reply(p);
    return;
  }
  // No question at all: the user is simply not let go yet.
  const double minutes = (con.elapsed_seconds() - p.chat.chat_start_time) / 60;
  if (minutes < 2) {
    con.print_line("Nach den wenigen Sekunden darf ich dich doch noch nicht gehen lassen...");
  }
  if (minutes > 1) {
    con.print_number(minutes, "Nach ## Minuten darf ich dich doch noch nicht gehen lassen...");
    con.print_line();
  }
}

void stay_reply(Plauder& p) {
  platform::Console& con = p.con;
  // Wipe the question and answer on its row.
  con.locate(platform::keep, 1);
  con.print_text(std::string(platform::kColumns, ' '));
  con.locate(platform::keep, 1);
  const ChatState& c = p.chat;
  const std::array<std::string, 3> replies{
      "Ich wusste es: Alle " + c.last_name + "s sind nur Bluffer",
      "Die richtige Entscheidung!",
      // "symphatisch": the period spelling, kept.
      "Ich finde dich sehr symphatisch, " + c.first_name + "!",
  };
  con.print_line(replies[free_draw(con, static_cast<int>(replies.size())) - 1]);
}

}  // namespace plauder
