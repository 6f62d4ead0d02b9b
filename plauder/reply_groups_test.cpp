/*
 * Checks the reply groups by fixing their random draws and reading back what they put on the
 * screen. Each test queues its draws with script, where draw(k, n) stands for a draw of k out of
 * n, and then calls the groups inside run. The queue is used up in order, so a draw that is
 * refused as a repeat needs an entry of its own. Calls within one run share the previous replies
 * and counters in p.replies, which is why the order of the calls matters as much as the numbers.
 */
#include "reply_groups.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plauder_test_kit.h"
#include "keyword_groups.h"

namespace plauder {
namespace {

using testing::ChatTest;
using testing::draw;

// The variable passed in carries the repeat rule from one pick to the next. It starts at 0, which
// no reply has, so the first 3 stands. The third round refuses 1 twice, which shows that drawing
// goes on until the number differs and does not stop after one retry.
TEST_F(ChatTest, PickRedrawsTheGroupsPreviousReply) {
  std::vector<int> picks;
  int last = 0;
  // 3, then 3 refused and 1, then 1 and 1 refused and 2.
  script({draw(3, 4), draw(3, 4), draw(1, 4), draw(1, 4), draw(1, 4), draw(2, 4)});
  run([&] {
    for (int i = 0; i < 3; ++i) picks.push_back(pick(p.con, last, 4));
  });
  EXPECT_EQ(picks, (std::vector<int>{3, 1, 2}));
  EXPECT_EQ(last, 2);
}

// Both groups keep their previous reply in LastChoices::one_word_or_goodbye, so the 2 of the first
// bars the 2 of the second. With a field each, the goodbye would accept its first 2 and the draw
// of 3 would be left over.
TEST_F(ChatTest, OneWordAndGoodbyeShareTheirPreviousReply) {
  // one_word reply 2; goodbye draws 2 (refused) and then 3.
  script({draw(2, 4), draw(2, 4), draw(3, 4)});
  run([&] {
    con.locate(5, 1);
    one_word_group(p, "OK");
    goodbye_group(p);
  });
  EXPECT_THAT(platform::row_text(con, 5),
              ::testing::StartsWith("»OK« ist alles, was Dir einfällt?!"));
  EXPECT_THAT(platform::row_text(con, 6),
              ::testing::StartsWith("Verabschieden kannst Du Dich so oft Du willst..."));
}

// The question is drawn out of 16 replies and the statements out of 24, yet one previous number
// serves both halves. The single beep is the total for all three replies.
TEST_F(ChatTest, FallbackQuestionsAndStatementsShareTheirPreviousReply) {
  // Question 6 names the user; the statement half then refuses 6 and draws 15.
  script({draw(6, 16), draw(6, 24), draw(15, 24), draw(4, 24)});
  const auto o = run([&] {
    con.locate(5, 1);
    fallback_group(p, "BIST DU DOOF?");
    fallback_group(p, "DU BIST DOOF");
    fallback_group(p, "NA GUT");
  });
  EXPECT_TRUE(o.returned);
  EXPECT_THAT(platform::row_text(con, 5),
              ::testing::StartsWith("Sag mal, Hans Meier, fragst du immer solche Sachen?"));
  EXPECT_THAT(platform::row_text(con, 6),
              ::testing::StartsWith("Sei vorsichtig, was du sagst, Hans Meier!"));
  EXPECT_THAT(platform::row_text(con, 7),
              ::testing::StartsWith("Disk-Error: Wasser in Laufwerk A: - Bitte abpumpen!"));
  EXPECT_EQ(dev.beeps(), 1);
}

// Reply 15 quotes the counter. Reply 3 in between keeps the second 15 from being refused as a
// repeat, and the text then says 3, not 2, because the call in between was counted as well.
TEST_F(ChatTest, EmptyLinesAreCountedWhateverTheReply) {
  script({draw(15, 26), draw(3, 26), draw(15, 26)});
  run([&] {
    con.locate(5, 1);
    empty_group(p);
    empty_group(p);
    empty_group(p);
  });
  EXPECT_THAT(platform::row_text(con, 5),
              ::testing::StartsWith("Du hast jetzt zum 1. Mal nichts eingegeben!"));
  EXPECT_THAT(platform::row_text(con, 7),
              ::testing::StartsWith("Du hast jetzt zum 3. Mal nichts eingegeben!"));
  EXPECT_EQ(p.replies.empty_count, 3);
}

// Two rules refuse a draw in the third call: 10 goes because format_gag_shown is set, although the
// previous reply is 5, and 5 then goes as a repeat, which leaves 11. The gag takes rows 5 to 7, so
// the later replies land on rows 8 and 9.
TEST_F(ChatTest, FormatGagTypesAtAFakePromptAndComesOnlyOnce) {
  // The gag, then reply 5; then 10 is refused (and 5 as the previous reply).
  script({draw(10, 26), draw(5, 26), draw(10, 26), draw(5, 26), draw(11, 26)});
  run([&] {
    con.locate(5, 1);
    empty_group(p);
    empty_group(p);
    empty_group(p);
  });
  EXPECT_THAT(platform::row_text(con, 5), ::testing::StartsWith("Langeweile? Ich weiß was...  "));
  EXPECT_THAT(platform::row_text(con, 7),
              ::testing::StartsWith("C:\\>format c:_  ...soll ICH JETZT auch mal ENTER "
                                    "drücken???"));
  // The typed prompt is 13 characters long, which puts the cursor mark in column 14 and the text
  // after it in column 15. In a text-mode attribute 0x80 is the blink bit, and the mark keeps the
  // prompt's 7 below it.
  EXPECT_EQ(con.attr_at(7, 1), 7);
  EXPECT_EQ(con.attr_at(7, 14), 0x80 | 7);  // blinking cursor mark
  EXPECT_EQ(con.attr_at(7, 15), 11);
  EXPECT_THAT(platform::row_text(con, 8), ::testing::StartsWith("Was soll man dazu sagen?!"));
  EXPECT_THAT(platform::row_text(con, 9), ::testing::StartsWith("Ich bin zwar schon Version 3.0"));
  EXPECT_TRUE(p.replies.format_gag_shown);
}

// A break falls due every second and the gag lasts at least 13, yet one call is expected: the
// breaks missed meanwhile shrink to a single one and are not made up one by one.
TEST_F(ChatTest, FormatGagHoldsTheAdvertisementBreakBack) {
  std::vector<double> breaks;
  script({draw(10, 26)});
  double gag_start = 0;
  double gag_end = 0;
  run([&] {
    con.every_seconds(1, [&] { breaks.push_back(con.elapsed_seconds()); });
    con.timer_on();
    con.locate(5, 1);
    gag_start = con.elapsed_seconds();
    empty_group(p);
    gag_end = con.elapsed_seconds();
    platform::pause_seconds(p.con, 0);
  });
  EXPECT_GE(gag_end - gag_start, 13);
  // Held back for the whole gag, the break due meanwhile comes right after.
  ASSERT_EQ(breaks.size(), 1u);
  EXPECT_GE(breaks[0] - gag_start, 13);
  // The held break has to run at the clock reading where the gag ends; waiting for the next full
  // second would fail here.
  EXPECT_LE(breaks[0], gag_end);
}

// The follow-ups of yes reply 10 and no reply 6: an answer that insists
// (begins with JA, or with NEIN) ends the chat; any other is let pass.
struct FollowUpCase {
  bool yes;  // the yes group, else the no group
  const char* answer;
  bool ends;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FollowUpCase. A failing case then shows as, for example, yes "ja" instead of a dump of bytes.
void PrintTo(const FollowUpCase& c, std::ostream* os) {
  *os << (c.yes ? "yes " : "no ") << '"' << c.answer << '"';
}

class FollowUp : public ChatTest, public ::testing::WithParamInterface<FollowUpCase> {};

TEST_P(FollowUp, EndsTheChatOnlyForAnInsistingAnswer) {
  const FollowUpCase& c = GetParam();
  // The carriage return is the Enter that completes the line, so even the empty answer sends a
  // key.
  dev.type_at(0, std::string(c.answer) + "\r");
  script(c.yes ? std::vector<double>{draw(10, 10)} : std::vector<double>{draw(6, 6), draw(2, 3)});
  // Rows are read only after run comes back, so an ending chat must be stopped while its verdict
  // is still on the screen.
  dev.set_time_limit(1);  // inside the pause before the closing screen
  const auto o = run([&] {
    con.locate(5, 1);
    if (c.yes) {
      yes_group(p);
    } else {
      no_group(p);
    }
  });
  EXPECT_THAT(row(5), ::testing::StartsWith(c.yes ? "Kannst du auch was anderes als »Ja« sagen?"
                                                  : "Kannst auch was anderes als »Nein« sagen?"));
  // An empty line and the answer; after a yes one more empty line, then
  // the verdict.
  EXPECT_THAT(row(7), ::testing::StartsWith("> "));
  // Cut off in that pause, an ended chat counts as not returned, while an answer that is let pass
  // must bring the group back within the limit.
  EXPECT_EQ(o.returned, !c.ends);
  const char* verdict =
      c.yes ? (c.ends ? "Tut mir leid, aber ich lasse mich nicht für dumm verkaufen!"
                      : "Da hast du aber Glück gehabt...!")
            : (c.ends ? "Das reicht, ich lasse mich nicht für dumm verkaufen!" : "Gut gemacht!");
  EXPECT_THAT(row(c.yes ? 9 : 8), ::testing::StartsWith(verdict));
}

// The cases pin down the comparison: outer blanks and letter case do not count, and a matching
// beginning is enough, so Jawohl, jaaa and Neinnein insist. Ne and Nö fall short of NEIN, and Nein
// is no insisting answer to the yes group.
INSTANTIATE_TEST_SUITE_P(
    YesAndNo, FollowUp,
    ::testing::Values(FollowUpCase{true, "ja", true}, FollowUpCase{true, "  JA  ", true},
                      FollowUpCase{true, "Jawohl", true}, FollowUpCase{true, "jaaa", true},
                      FollowUpCase{true, "Nein", false}, FollowUpCase{true, "", false},
                      FollowUpCase{false, "nein", true}, FollowUpCase{false, "Neinnein", true},
                      FollowUpCase{false, " NEIN ", true}, FollowUpCase{false, "Ne", false},
                      FollowUpCase{false, "Nö", false}));

// Unlike FollowUp, this sets no time limit, so the run goes on through the pause to the closing
// screen.
TEST_F(ChatTest, InsistingAnswerLeadsToTheClosingScreen) {
  dev.type_at(0, "ja\r");
  script({draw(10, 10)});
  const auto o = run([&] { yes_group(p); });
  EXPECT_TRUE(ended_in_closing_screen(o));
}

}  // namespace
}  // namespace plauder
