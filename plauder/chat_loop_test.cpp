/*
 * Checks the chat from a typed line to what appears on the screen. The table tests feed raw lines
 * through normalise_line and classify without a console; the rest run a turn, the loop, the
 * farewell or the quit dialog on a virtual device, with keys typed at set seconds and random draws
 * scripted beforehand. Draws are used up in the order the chat code asks for them, so a change to
 * that order shifts which text a case gets. Afterwards the tests read rows, colours and tones.
 * Tests that loop over cases build a new ChatRig for each one, so no text or draw carries over.
 */
#include "chat_loop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "plauder_test_kit.h"
#include "tones.h"

namespace plauder {
namespace {

using testing::ChatRig;
using testing::ChatTest;
using testing::draw;
using G = ReplyGroup;

// One line exactly as a user would type it, with the group expected after normalising; the numbers
// in the table's comments count the keyword rows in the order classify tries them.
struct ClassifyCase {
  const char* typed;
  ReplyGroup group;
};

// Lines as typed; each is normalised as the loop does before classifying.
const std::vector<ClassifyCase> kClassifyCases{
    // 1: before the "DU" rows
    {"Wo bist du?", G::where},
    {"wo bist denn", G::where},
    // 2-5: only when "DU" occurs
    {"Kannst du was?", G::can_what},
    {"Was kannst du", G::can_what},
    {"Kannst du tanzen?", G::can},
    {"Wer bist du?", G::name},
    {"Du bist doof", G::you_are},
    {"Bist du doof?", G::fallback},
    {"Kannst mir was sagen", G::fallback},  // no "DU": rows 2-5 skipped
    // 6-8
    {"Wie ist dein Name?", G::name},
    {"Wie heißt du?", G::name},
    {"Wie heißen Sie?", G::name},
    {"Wie HEISST du?", G::fallback},
    // 9
    {"Bist Quobble?", G::identity},
    {"Bist Quobble", G::fallback},
    // 10: ü and ß as typed
    {"Tschüs", G::goodbye},
    {"tschüß dann", G::goodbye},
    {"TSCHÜS", G::fallback},
    // 11, 12
    {"Lass uns reden", G::topic},
    {"Worüber sprechen wir?", G::topic},
    {"Wie alt bist du?", G::age},
    {"Alter Schwede, dumm", G::age},
    // 13, 14: also inside longer words
    {"Ich will das Programm beenden", G::quit},
    {"ende", G::quit},
    {"exit", G::quit},
    // 15-17
    {"Mein Computer", G::computer},
    {"Magst du Sex?", G::sex_question},
    {"Sexy", G::sex_remark},
    // 18, 19: length counted on the trimmed line
    {"Nein!", G::no},
    {"  nein   ", G::no},
    {"Nein!!!", G::no},          // 7 characters
    {"Neinnein", G::fallback},  // 8 characters, no blank
    {"Nein danke", G::fallback},
    {"Ja", G::yes},
    {"Jaja", G::yes},
    {"ja ja", G::yes},
    {"Ja!!!", G::yes},  // 5 characters
    {"Jä ja", G::yes},  // 5 characters, 6 bytes
    {"Jawohl", G::fallback},  // 6 characters: neither yes nor a single word
    // 20
    {"", G::empty},
    {"     ", G::empty},
    // 21-25
    {"Schönes Wetter heute", G::weather},
    {"Hallo", G::greeting},
    {"Guten Tag, wie geht es dir?", G::greeting},
    {"Sei gegrüßt", G::greeting},
    {"Wie geht es dir?", G::how_are_you},
    // 26-28
    {"Möchtest du Kaffee?", G::would_you},
    {"Willst mit mir gehen?", G::would_you},
    {"Ich möchte Kuchen", G::want},
    {"Ich will mehr", G::want},
    {"Ich bin müde", G::i_am},
    {"Nicht bin", G::i_am},  // "ICH" inside "NICHT"
    // 29, 30: single words by length
    {"OK", G::one_word},
    {"a", G::one_word},
    {"Hmm", G::one_word},
    {"Hmmm", G::fallback},
    {"Donaudampfschifffahrt", G::one_word},
    {"Mississippiland", G::one_word},  // 15 characters
    {"Mississippilan", G::fallback},   // 14 characters
    {"äöüäöüäöüäöüäö", G::fallback},   // 14 characters, 28 bytes
    {"ÄÖ", G::one_word},
    // 31-35
    {"Zeigst du Werbung?", G::advert},
    {"Wann kommt die Werbung", G::advert},
    {"Werbung ist toll", G::fallback},
    {"Soll ich gehen?", G::should_i},
    {"Soll ich gehen", G::fallback},
    {"Welche Version hast", G::version},
    {"Wer hat das programmiert", G::author},
    {"Wer ist der Autor", G::author},
    // 36
    {"Mir ist langweilig", G::fallback},
    {"Warum ist das so?", G::fallback},
};

// Many cases hold only because an earlier row does or doesn't take the line: "Wie alt bist du?"
// gets past the BIST row thanks to its question mark and so reaches the age row. EXPECT rather
// than ASSERT lets one run report every wrong row, each with its typed text.
TEST(ClassifyTest, EveryRowInTableOrder) {
  for (const ClassifyCase& c : kClassifyCases) {
    EXPECT_EQ(classify(normalise_line(c.typed)), c.group) << '"' << c.typed << '"';
  }
}

// The ü stays lower case, which is why the keyword table spells it that way. The last blank goes
// but the tab before it stays, so a tab is not a blank here.
TEST(ClassifyTest, NormalisingUpperCasesAsciiOnlyAndTrimsBlanks) {
  EXPECT_EQ(normalise_line("  tschüs ß Ä\t "), "TSCHüS ß Ä\t");
}

// Each group answers through the loop's dispatch: the first reply of a group
// drawn with 0.
struct DispatchCase {
  // Passed straight to answer, so a wrong keyword row can't disturb this test.
  ReplyGroup group;
  const char* reply;
};

// Covers each group except quit, which waits for a key and has tests of its own below. A group
// added to the enum needs a row here as well, since nothing ties the table to the enum.
TEST_F(ChatTest, EachGroupAnswersWithItsOwnReplies) {
  const std::vector<DispatchCase> cases{
      {G::where, "Wo werde ich wohl sein?!"},
      {G::can_what, "Ich kann, was keiner kann."},
      {G::can, "Es gibt nichts, was ich nicht können könnte..."},
      {G::name, "Mein Name ist Zorbi Quobble, und du heißt Hans Meier."},
      {G::you_are, "Und Du bist ein ***ZENSIERT***"},
      {G::identity, "Das hast du richtig erkannt!"},
      {G::goodbye, "Du kannst Dich doch jetzt nicht einfach verabschieden!"},
      {G::topic, "Lass uns über Computer reden! "},
      {G::age, "Ich bin bestimmt älter als Du!"},
      {G::computer, "Computer sind zwar auf Menschen angewiesen, aber viel genauer als sie!"},
      {G::sex_question, "Stellst du immer solche versauten Fragen?"},
      {G::sex_remark, "Du solltest mal an die »BRAVO« schreiben!"},
      {G::no, "Nein, Nein! Nein nein nein, nein?"},
      {G::yes, "Ja, ja! Ja ja ja, ja?"},
      {G::empty, "Sprich mit mir, Hans!"},
      {G::weather, "Ich finde das Wetter im Moment sehr schön."},
      {G::greeting, "Grüße Dich, Hans!"},
      {G::how_are_you, "Ganz gut. Und selbst?"},
      {G::would_you, "Nein, danke!"},
      {G::want, "Seit wann hast du dieses Verlangen?"},
      {G::i_am, "Seit wann bist du das?"},
      {G::one_word, "abcdefghijklmnopqrstuvwxyzäöü"},
      {G::advert, "Keine Angst - die nächste Werbung kommt bestimmt!"},
      {G::should_i, "Woher soll ich wissen, ob du das sollst oder nicht?"},
      {G::version, "ICH bin Version 3.0!"},
      {G::author, "Ich verdanke meine Existenz Trelmond."},
      {G::fallback, "Lass uns das Thema wechseln!"},
  };
  for (const DispatchCase& c : cases) {
    ChatRig chat;
    // A draw of 0 picks the first entry of a list.
    chat.dev.script_random({0.0, 0.0});
    // The line "X" is handed on just to the one_word and fallback groups; the others never see it.
    chat.run([&](Plauder& q) { answer(q, c.group, "X"); });
    EXPECT_TRUE(chat.shows(c.reply)) << c.reply;
  }
}

// Follows the layout of one turn: from row 5 the empty line leads to row 6 for the prompt, Enter
// to row 7, the second empty line to row 8 for the reply.
TEST_F(ChatTest, TurnEchoesInPromptColourAndRepliesInReplyColour) {
  dev.type_at(1, "Wetter?\r");
  const auto o = run([&] {
    con.locate(5, 1);
    chat_turn(p);
  });
  ASSERT_TRUE(o.returned);
  // An empty line, the prompt with the echo, an empty line, the reply.
  EXPECT_THAT(platform::row_text(con, 6), ::testing::StartsWith("> Wetter?  "));
  EXPECT_EQ(con.attr_at(6, 1), 9);
  // Column 3 is the first echoed character, as the prompt "> " fills columns 1 and 2; both must
  // have the input colour.
  EXPECT_EQ(con.attr_at(6, 3), 9);
  EXPECT_EQ(platform::cells_text(con, 8, 1, 42), "Ich finde das Wetter im Moment sehr schön.");
  EXPECT_EQ(con.attr_at(8, 1), 11);
}

// Pins the order inside chat_turn: the clock is read before the reply colour is set. Were the
// colour set first, the break's colour 9 would still be in force when the reply is printed, and
// the last check would find 9 instead of 11.
TEST_F(ChatTest, BreakDueWhileTypingRunsBeforeTheReplyInReplyColour) {
  // A break falls due while the line is typed; like the advertisement break
  // it leaves the prompt colour set.
  std::vector<int> break_rows;
  dev.type_at(10, "Wetter\r");
  const auto o = run([&] {
    // Due at second 5, while the line arrives at second 10. The handler switches the timer off
    // first, so it runs once and break_rows ends up with a single entry.
    con.every_seconds(5, [&] {
      con.timer_off();
      break_rows.push_back(con.cursor_row());
      con.set_colour(9, 0);
    });
    con.timer_on();
    con.locate(5, 1);
    chat_turn(p);
  });
  ASSERT_TRUE(o.returned);
  // It ran once the line was entered, before the empty line and the reply.
  EXPECT_EQ(break_rows, (std::vector<int>{7}));
  EXPECT_EQ(platform::cells_text(con, 8, 1, 42), "Ich finde das Wetter im Moment sehr schön.");
  EXPECT_EQ(con.attr_at(8, 1), 11);
}

// chat_loop never returns, so the run ends when a third turn waits for a key and the script has
// none left. Both replies still stand on the screen by then and can be counted.
TEST_F(ChatTest, LoopAnswersTurnAfterTurnUntilKeysRunOut) {
  dev.type_at(1, "Wetter\r");
  dev.type_at(2, "Wetter\r");
  const auto o = run([&] { chat_loop(p); });
  EXPECT_EQ(o.exit.kind, platform::VirtualExit::Kind::keys_exhausted);
  int replies = 0;
  for (int row = 1; row <= platform::kRows; ++row) {
    if (platform::row_text(con, row).starts_with("Ich finde das Wetter")) ++replies;
  }
  EXPECT_EQ(replies, 2);
}

// With a limit of 30 seconds, the line at second 20 is answered normally and the one at second 31
// is over the limit. "ende" would classify as quit, so the missing "(J/N)" shows that the time
// check comes before the answer.
TEST_F(ChatTest, LineAfterTheTimeLimitGetsTheFarewellNotTheQuitDialog) {
  // The chat runs over midnight: the limit still counts elapsed time.
  dev.set_wall_time(2026, 12, 31, 23, 59, 50);
  p.chat.chat_time_limit = 30;
  dev.type_at(20, "Wetter\r");
  dev.type_at(31, "ende\r");
  script({draw(7, 10)});
  int answered_before_limit = 0;
  const auto o = run([&] {
    p.chat.chat_start_time = con.elapsed_seconds();
    chat_turn(p);
    // Looked up between the turns, because the closing screen is what the checks find at the end;
    // row_of gives 0 when the text is absent.
    answered_before_limit = row_of("Ich finde das Wetter im Moment sehr schön.");
    chat_loop(p);
  });
  EXPECT_GT(answered_before_limit, 0);
  EXPECT_TRUE(ended_in_closing_screen(o));
  EXPECT_FALSE(shows("(J/N)"));

  // The climbing tune: six phrases of eleven notes, from octave 0 up to 5.
  std::vector<int> notes;
  // Rests are recorded with frequency 0 and are left out, so the index counts sounding notes.
  for (const auto& t : dev.tones()) {
    if (t.tone.freq_hz != 0) notes.push_back(t.tone.freq_hz);
  }
  // An ASSERT, because the loop below indexes up to 65. More notes are allowed, as the tune need
  // not be the last thing played.
  ASSERT_GE(notes.size(), 66u);
  for (int phrase = 0; phrase < 6; ++phrase) {
    // A phrase starts on C, semitone 0, and its eleventh note is D, semitone 2. The closing ">"
    // lifts the octave for the next phrase, so the phrase number is also the octave.
    EXPECT_EQ(notes[phrase * 11], platform::note_frequency(phrase, 0)) << phrase;
    EXPECT_EQ(notes[phrase * 11 + 10], platform::note_frequency(phrase, 2)) << phrase;
  }
}

TEST_F(ChatTest, FarewellsInsertTheNameAndTheFact) {
  struct Case {
    // Counted from 1, as free_draw does; time_out_farewell subtracts 1 to index its list.
    int r;
    std::vector<std::string> lines;
  };
  const std::vector<Case> cases{
      {3,
       {"Ich hatte ja gehofft, du würdest von alleine wieder gehen, aber jetzt",
        "muss ich dich einfach rausschmeißen!"}},
      {6, {"Ich hab jetzt wirklich genug.", "War schön mit dir, Hans!"}},
      {7, {"Ich breche das Programm jetzt ab. Merke Dir aber immer:", "Fakt eins", ""}},
  };
  for (const Case& c : cases) {
    ChatRig chat;
    chat.dev.script_random({draw(c.r, 10)});
    chat.dev.set_time_limit(0.5);  // while the tune plays, before the closing screen
    chat.program().title.fact_line_1 = "Fakt eins";
    const auto outcome = chat.run([&](Plauder& q) {
      q.con.set_text_window(2, 20);
      q.con.locate(5, 1);
      time_out_farewell(q);
    });
    EXPECT_EQ(outcome.exit.kind, platform::VirtualExit::Kind::time_limit);
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      const std::string& line = c.lines[i];
      // Compares the whole row, so leftover text behind the farewell would fail. The padding
      // counts characters, not bytes: "War schön mit dir, Hans!" has 24 characters in 25 bytes and
      // needs 56 blanks.
      EXPECT_EQ(chat.row(5 + static_cast<int>(i)),
                line + std::string(80 - platform::text_length(line), ' '))
          << c.r;
    }
  }
}

// The first draw of 3 picks the branch: 2 or 3 asks a J/N question, 1 goes on to a draw of 2 whose
// 1 accepts nothing but N. When the user stays, one more draw of 3 picks the reply.
TEST_F(ChatTest, QuitDialogOutcomes) {
  struct Case {
    std::vector<double> draws;
    // Starts with keys the question must ignore: "j" and "J" are no answer in the third case,
    // where only N counts.
    std::string keys;
    std::string question;
    bool ends;
    std::string stay;
  };
  const std::vector<Case> cases{
      {{draw(2, 3), draw(1, 2)}, "xj", "Möchtest du dieses geniale Programm beenden? (J/N)", true,
       ""},
      {{draw(3, 3), draw(2, 2), draw(1, 3)}, "aN", "Sag nicht, du willst aufhören? (J/N)", false,
       "Ich wusste es: Alle Meiers sind nur Bluffer"},
      {{draw(1, 3), draw(1, 2), draw(3, 3)},
       "jJn",
       "Willst du etwa aufhören?!   [N]ein  [N]ö  [N]ee",
       false,
       "Ich finde dich sehr symphatisch, Hans!"},
  };
  for (const Case& c : cases) {
    // Runs the dialog on row 10 of `chat` with `keys` typed; true when it
    // returned.
    const auto dialog = [&](ChatRig& chat, const std::string& keys) {
      chat.dev.type_at(0, keys);
      chat.dev.script_random(c.draws);
      return chat
          .run([](Plauder& q) {
            q.con.set_text_window(2, 20);
            q.con.locate(10, 1);
            q.con.set_colour(11, 0);
            quit_dialog(q);
          })
          .returned;
    };
    // Unanswered, the question stands on its row.
    ChatRig asked;
    // "x" answers none of the questions, so the dialog is still waiting when the keys run out and
    // does not return.
    EXPECT_FALSE(dialog(asked, "x"));
    EXPECT_TRUE(asked.row(10).starts_with(c.question)) << c.question;

    ChatRig answered;
    EXPECT_EQ(dialog(answered, c.keys), !c.ends) << c.question;
    if (c.ends) {
      EXPECT_NE(answered.row(11).find("Pseudo-Intelligenz"), std::string::npos);
    } else {
      // The question is wiped from its row and the reply stands there instead.
      EXPECT_EQ(answered.row(10), c.stay + std::string(80 - platform::text_length(c.stay), ' '));
    }
  }
}

// If the key were read as two separate ones, its second half would count as "j" and end the
// program. The dialog has to skip both halves and take the "n" a second later.
TEST_F(ChatTest, QuitQuestionIgnoresTheScanCodeOfAnExtendedKey) {
  // Alt+F3 arrives as NUL and scan code 106, which is "j".
  dev.key_at(0, platform::extended_key(106));
  dev.type_at(1, "n");
  script({draw(2, 3), draw(1, 2), draw(2, 3)});
  const auto o = run([&] { quit_dialog(p); });
  EXPECT_TRUE(o.returned);
  EXPECT_TRUE(shows("Die richtige Entscheidung!"));
}

// The draws 1 of 3 and 2 of 2 lead to the branch without a question. Its two conditions overlap
// between one and two minutes: 30 seconds is 0.5 minutes and gives just the first remark, 70
// seconds is about 1.17 and gives both, one below the other.
TEST_F(ChatTest, MinutesRemarkDependsOnTheChatTime) {
  struct Case {
    double chat_seconds;
    bool seconds_line;
    bool minutes_line;
  };
  for (const Case c : {Case{30, true, false}, Case{70, true, true}}) {
    ChatRig chat;
    chat.dev.script_random({draw(1, 3), draw(2, 2)});
    const auto outcome = chat.run([&](Plauder& q) {
      q.chat.chat_start_time = q.con.elapsed_seconds();
      platform::pause_seconds(q.con, c.chat_seconds);
      q.con.set_text_window(2, 20);
      q.con.locate(10, 1);
      quit_dialog(q);
    });
    EXPECT_TRUE(outcome.returned);
    EXPECT_EQ(chat.row(10).starts_with(
                  "Nach den wenigen Sekunden darf ich dich doch noch nicht gehen lassen..."),
              c.seconds_line)
        << c.chat_seconds;
    EXPECT_EQ(chat.row(c.seconds_line ? 11 : 10)
                  .starts_with("Nach  1 Minuten darf ich dich doch noch nicht gehen lassen..."),
              c.minutes_line)
        << c.chat_seconds;
  }
}

}  // namespace
}  // namespace plauder
