/*
 * Runs single reply groups in a simulated chat and compares the screen rows they leave behind.
 * Each test scripts the random draws, where draw(k, n) stands for choice k of n, and types answers
 * in advance with their carriage returns. The groups take the draws strictly in order, so a group
 * that draws once more or once less shifts every later choice in its test. Expected rows are
 * counted from the con.locate call that starts the scene, with each printed, empty or typed line
 * taking one row.
 */
#include "keyword_groups.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plauder_test_kit.h"
#include "reply_groups.h"

namespace plauder {
namespace {

using ::testing::StartsWith;
using testing::ChatRig;
using testing::ChatTest;
using testing::draw;

// The first call uses up three draws, 8, 8 and 1, and the other three calls one each.
TEST_F(ChatTest, NameGroupRepeatsItselfOnlyAfterAFirstReply) {
  // 8 is refused on the first question; then 8 counts the earlier replies.
  script({draw(8, 10), draw(8, 10), draw(1, 10), draw(8, 10), draw(4, 10), draw(8, 10)});
  run([&] {
    con.locate(5, 1);
    name_group(p);
    name_group(p);
    name_group(p);
    name_group(p);
  });
  EXPECT_THAT(platform::row_text(con, 5),
              StartsWith("Mein Name ist Zorbi Quobble, und du heißt Hans Meier."));
  EXPECT_THAT(platform::row_text(con, 6),
              StartsWith("Vergesslich, wie? Ich sagte es schon 1 mal: Mister Quobble"));
  EXPECT_THAT(platform::row_text(con, 7), StartsWith("Mein Nachname lautet Quobble."));
  EXPECT_THAT(platform::row_text(con, 8),
              StartsWith("Vergesslich, wie? Ich sagte es schon 3 mal: Mister Quobble"));
  // The counting replies are counted too: four calls, four replies.
  EXPECT_EQ(p.replies.name_reply_count, 4);
}

TEST_F(ChatTest, NameGroupNamesBothHalvesOnlyWhenThereIsALastName) {
  // With the names emptied, both 7s are refused and the first call settles on 6. The last 7 is for
  // the second call, when a last name exists.
  script({draw(7, 10), draw(7, 10), draw(6, 10), draw(7, 10)});
  p.chat = {};
  run([&] {
    con.locate(5, 1);
    name_group(p);
    p.chat.user_name = "Tom  Meier";
    p.chat.first_name = "Tom";
    // The last name keeps its leading space, hence the two spaces before "Meier" in the expected
    // row.
    p.chat.last_name = " Meier";
    name_group(p);
  });
  EXPECT_THAT(platform::row_text(con, 5), StartsWith("Ich heiße (glücklicherweise) nicht !"));
  EXPECT_THAT(platform::row_text(con, 6),
              StartsWith("Mein Vorname ist nicht Tom, mein Nachname nicht  Meier!"));
}

TEST_F(ChatTest, NameGroupThrowsOutWhoClaimsNotToKnowQuobble) {
  // One draw is enough, because name_group does not come back from the closing screen.
  script({draw(10, 10)});
  const auto o = run([&] { name_group(p); });
  EXPECT_TRUE(ended_in_closing_screen(o));
}

TEST_F(ChatTest, GreetingsAfterAPersonalOneAreRebuked) {
  // 5 greets without the name; 2 by name; from then on 6-10, repeats allowed.
  script({draw(5, 5), draw(2, 5), draw(1, 5), draw(3, 5), draw(1, 5), draw(3, 5)});
  run([&] {
    con.locate(5, 1);
    greeting_group(p);
    EXPECT_FALSE(p.replies.greeted);
    greeting_group(p);
    EXPECT_TRUE(p.replies.greeted);
    greeting_group(p);
    greeting_group(p);
  });
  EXPECT_THAT(platform::row_text(con, 5),
              StartsWith("Herzlich willkommen zu diesem einmaligen Programm!"));
  EXPECT_THAT(platform::row_text(con, 6), StartsWith("Hallo, Hans!"));
  // Each rebuke takes two draws, 1 for the welcome that is thrown away and 3 for the rebuke, and 3
  // + 5 gives reply 8 both times.
  EXPECT_THAT(platform::row_text(con, 7), StartsWith("Es reicht, wenn du mich einmal grüßt!"));
  EXPECT_THAT(platform::row_text(con, 8), StartsWith("Es reicht, wenn du mich einmal grüßt!"));
}

TEST_F(ChatTest, HowAreYouAlternatesAndIsGladOnlyAboutGood) {
  // "Ganz gut" asks back; "gut" in the answer gets a closing line, else none.
  dev.type_at(0, "Mir geht es gut\r");
  dev.type_at(1, "Schlecht\r");
  // The first call takes 1 for the question and 2 for the second glad line, the second call takes
  // 2, and the third takes 1.
  script({draw(1, 2), draw(2, 2), draw(2, 2), draw(1, 2), draw(1, 2), draw(1, 2), draw(1, 2)});
  run([&] {
    con.locate(3, 1);
    how_are_you_group(p);
    // Later rows are measured from the cursor: the glad line is just above it, and the next reply
    // is printed on it.
    const int after_first = con.cursor_row();
    EXPECT_THAT(platform::row_text(con, after_first - 1),
                StartsWith("Ich freue mich, wenn's anderen so toll geht!"));
    how_are_you_group(p);
    EXPECT_THAT(platform::row_text(con, after_first),
                StartsWith("Ich kann nicht klagen. Danke der Nachfrage, Hans!"));
    how_are_you_group(p);
    const int end = con.cursor_row();
    // Reply, empty line, answer, empty line: nothing after "Schlecht".
    EXPECT_THAT(platform::row_text(con, end - 4), StartsWith("Ganz gut. Und selbst?"));
    EXPECT_THAT(platform::row_text(con, end - 2), StartsWith("> Schlecht"));
  });
}

TEST_F(ChatTest, AgeAndWantAskBackAndIgnoreTheAnswer) {
  dev.type_at(0, "zwölf\r");
  dev.type_at(1, "immer\r");
  script({draw(4, 4), draw(1, 6)});
  run([&] {
    con.locate(3, 1);
    age_group(p);
    want_group(p);
  });
  EXPECT_THAT(platform::row_text(con, 3), StartsWith("Wie alt bist DU denn?"));
  EXPECT_THAT(platform::row_text(con, 5), StartsWith("> zwölf"));
  // Column 3 is the first typed character, after the two columns of the prompt.
  EXPECT_EQ(con.attr_at(5, 3), 11);  // typed in the reply colour
  // Follows the answer directly, whereas want_group leaves row 10 empty before its closing line on
  // row 11.
  EXPECT_THAT(platform::row_text(con, 6), StartsWith("Seltsames Alter!"));
  EXPECT_THAT(platform::row_text(con, 7), StartsWith("Seit wann hast du dieses Verlangen?"));
  EXPECT_THAT(platform::row_text(con, 9), StartsWith("> immer"));
  EXPECT_EQ(con.attr_at(9, 3), 9);
  EXPECT_THAT(platform::row_text(con, 11), StartsWith("Das ist beunruhigend!"));
}

TEST_F(ChatTest, ShowingOffClearsTheChatWindow) {
  script({draw(3, 4)});
  run([&] {
    con.locate(1, 1);
    con.print_text("Titelzeile");
    // Starts far down, so the cursor check below shows that clearing moved it to the top of the
    // chat window, under the title row.
    con.locate(18, 1);
    can_what_group(p);
    EXPECT_EQ(con.cursor_row(), 2);
    EXPECT_EQ(con.cursor_column(), 1);
  });
  EXPECT_THAT(platform::row_text(con, 1), StartsWith("Titelzeile"));
  for (int row = 2; row <= 20; ++row) EXPECT_EQ(platform::row_text(con, row), std::string(80, ' '));
}

TEST_F(ChatTest, MusicOfferPlaysForAnyYes) {
  struct Case {
    const char* answer;
    bool plays;
  };
  for (const Case c : {Case{"Na ja", true}, Case{"jawohl", true}, Case{"nö", false}}) {
    // A fresh chat for each answer, so that tones and music settings from an earlier case cannot
    // leak into the next.
    ChatRig chat;
    chat.dev.type_at(0, std::string(c.answer) + "\r");
    chat.dev.script_random({draw(4, 4)});
    chat.run_in_chat([&](Plauder& q) {
      q.con.locate(5, 1);
      can_what_group(q);
      // A yes ends in the input colour, 9; a refusal has switched back to the reply colour, 11.
      EXPECT_EQ(q.con.foreground(), c.plays ? 9 : 11) << c.answer;
    });
    EXPECT_THAT(chat.row(5), StartsWith("Ich kann Musik spielen - willst Du mal hören?"));
    EXPECT_EQ(!chat.dev.tones().empty(), c.plays) << c.answer;
    EXPECT_EQ(chat.con().music_settings().background, c.plays) << c.answer;
    // Offer on row 5, answer on row 7, an empty row after each, so a refusal is answered on row 9.
    const std::string after = chat.row(9);
    EXPECT_EQ(after.starts_with("Dann eben nicht."), !c.plays) << c.answer;
  }
}

}  // namespace
}  // namespace plauder
