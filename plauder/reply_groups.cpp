// The common draw of all reply groups and the groups that answer a line by its
// form: the empty line, a short yes or no, a single word, the weather, and the
// fallback for everything else.
#include "reply_groups.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "end_sequence.h"
#include "line_editor.h"
#include "plauder.h"
#include "text.h"

namespace plauder {

namespace {

namespace colour = platform::colour;

// Both the size of the table in empty_group and the upper bound of its draw. Reply has no default
// constructor, so a table with too few texts does not compile.
constexpr int kEmptyReplies = 26;

// What a reply does besides showing its text: a beep after it, a second's
// wait after it (a question passed on to the operating system), the format
// gag that it opens in its place, or a question whose answer its group reads.
enum class Effect { none, beep, pause, format_gag, ask_back };

struct Reply {
  // A template because a string literal in a table may go through only one user-defined
  // conversion. With a std::string parameter it would need two, literal to string and string to
  // Reply, and the plain entries would not compile.
  template <class Text>
  Reply(Text&& reply_text, Effect reply_effect = Effect::none)  // a plain text converts
      : text(std::forward<Text>(reply_text)), effect(reply_effect) {}
  // May hold line breaks; print_reply puts each part on its own row.
  std::string text;
  // Carried out by say, except ask_back, which say_picked reports to its caller.
  Effect effect;
};

// Must match the number of texts in one_word_group: a missing one would compile and leave an empty
// string to be drawn.
constexpr int kOneWordReplies = 4;

// "format c" typed at the fake prompt from column 5, one character a tick,
// each followed by the cursor mark.
constexpr std::string_view kFormatCommand = "format c";
// The prompt "C:\>" fills columns 1 to 4.
constexpr int kFormatColumn = 5;

// The entry with ask_back makes yes_group read an answer and test it for "JA", so any further
// entry with that effect must suit the same test.
const std::array<Reply, 10> kYesReplies{
    "Ja, ja! Ja ja ja, ja?",
    "Sprich nicht wie ein Kleinkind!",
    "Gib bitte einen kompletten Satz ein!",
    "Ein SATZ hat mindestens Subjekt und Prädikat!",
    "Ja?",
    "Tatsächlich?",
    "Ist heute wieder Tag des positiven Denkens?",
    "Ich bin ein Computer - kein Standesbeamter!",
    "Ja-Sager aller Welt, vereinigt euch!",
    Reply{"Kannst du auch was anderes als »Ja« sagen?", Effect::ask_back},
};

const std::array<Reply, 6> kNoReplies{
    "Nein, Nein! Nein nein nein, nein?",
    "Sprich nicht wie ein Kleinkind!",
    "Gib bitte einen kompletten Satz ein!",
    "Ein SATZ hat mindestens Subjekt und Prädikat!",
    "Warum denn nicht?",
    Reply{"Kannst auch was anderes als »Nein« sagen?", Effect::ask_back},
};

constexpr std::array<std::string_view, 3> kNoPraise{
    "Bravo! Du hast etwas ohne »NEIN« von dir gegeben!",
    "Gut gemacht!",
    "Einfach einmalig!",
};

// The follow-up answer, read in the prompt colour; true when its first
// characters, upper-cased, are `word`.
bool answer_begins_with(Plauder& p, std::string_view word) {
  p.con.set_colour(kInputColour);
  p.con.print_line();
  const std::string answer = platform::upper_ascii(p.con.read_field("> "));
  // Only the beginning counts, so "ja" and "Jawohl" both match "JA"; an empty or shorter answer
  // does not.
  return answer.compare(0, word.size(), word) == 0;
}

// The two follow-ups that throw the user out for insisting.
[[noreturn]] void throw_out(Plauder& p, std::string_view farewell) {
  p.con.print_line(farewell);
  platform::pause_seconds(p.con, 3);
  p.con.reset_palette();
  // Must not return, since this function is declared noreturn and its callers print the friendly
  // follow-up right after the call.
  end_sequence(p);
}

// Pretends to format the hard disk at a fake prompt. The advertisement break
// is held back meanwhile; one that fell due runs right after the gag.
void format_gag(Plauder& p, std::string_view opening) {
  platform::Console& con = p.con;
  con.timer_stop();
  // From here on empty_group rejects the draw that opens the gag, so it appears once in a run.
  p.replies.format_gag_shown = true;
  con.print_line(opening);
  con.print_line();
  con.set_colour(platform::blinking(colour::white));
  con.print_text("_");
  platform::pause_seconds(con, 3);

  // Back to the start of the same row, so that the prompt overwrites the blinking mark.
  con.locate(platform::keep, 1);
  con.set_colour(colour::light_grey);
  con.print_text("C:\\>");
  con.set_colour(platform::blinking(colour::light_grey));
  con.print_text("_");
  platform::pause_seconds(con, 2);

  con.set_colour(colour::light_grey);
  // Each step covers the previous mark with the next letter: "f_" stands at column 5, then "o_" at
  // column 6, which leaves "fo_".
  for (std::size_t i = 0; i < kFormatCommand.size(); ++i) {
    con.locate(platform::keep, kFormatColumn + static_cast<int>(i));
    con.print_text(std::string(1, kFormatCommand[i]) + "_");
    platform::pause_seconds(con, 0);
  }
  // 5 + 8 = 13, the column where the loop left its last mark; the colon replaces it and a blinking
  // mark follows.
  con.locate(platform::keep, kFormatColumn + static_cast<int>(kFormatCommand.size()));
  con.print_text(":");
  con.set_colour(platform::blinking(colour::light_grey));
  con.print_text("_");
  platform::pause_seconds(con, 5);

  // No new line before this text: it continues the row of the fake prompt, right behind the mark.
  con.set_colour(kReplyColour);
  con.print_line("  ...soll ICH JETZT auch mal ENTER drücken???");
  platform::pause_seconds(con, 3);
  con.timer_on();
}

}  // namespace

// Gives 1 to n, so callers subtract 1 for an index. Unlike pick it may return the same number
// twice in a row.
int free_draw(platform::Console& con, int n) { return platform::random_int(con, n, 1); }

// Draws again until the number differs from the last one, then remembers it: with last_choice 3,
// the draws 3, 3, 5 return 5. n must be at least 2, because with a single choice already used the
// loop would not end. A last_choice outside 1..n bars nothing.
int pick(platform::Console& con, int& last_choice, int n) {
  int r = free_draw(con, n);
  while (r == last_choice) r = free_draw(con, n);
  last_choice = r;
  return r;
}

// Prints the parts between line breaks, so "a\nb" takes two rows and an empty reply one blank row.
// For the last part end is npos; the length then exceeds the rest and substr cuts it to what is
// left.
void print_reply(platform::Console& con, std::string_view reply) {
  std::size_t start = 0;
  while (true) {
    const std::size_t end = reply.find('\n', start);
    con.print_line(reply.substr(start, end - start));
    if (end == std::string_view::npos) return;
    start = end + 1;
  }
}

namespace {

// Shows a reply and does what it does besides.
void say(Plauder& p, const Reply& reply) {
  // The gag prints the text itself as its opening, so it must not be printed here as well.
  if (reply.effect == Effect::format_gag) return format_gag(p, reply.text);
  print_reply(p.con, reply.text);
  if (reply.effect == Effect::beep) p.con.beep();
  if (reply.effect == Effect::pause) platform::pause_seconds(p.con, 1);
}

// Draws a reply with pick and shows it; true when it asks back.
bool say_picked(Plauder& p, int& last_choice, std::span<const Reply> replies) {
  // The table's size is the bound of the draw, so entries can be added without changing a number
  // here.
  const int r = pick(p.con, last_choice, static_cast<int>(replies.size()));
  const Reply& reply = replies[static_cast<std::size_t>(r - 1)];
  say(p, reply);
  return reply.effect == Effect::ask_back;
}

}  // namespace

void empty_group(Plauder& p) {
  ReplyState& s = p.replies;
  // Counted before the table is built, because one reply names the count: the first empty line
  // already reads "zum 1. Mal".
  s.empty_count += 1;
  const std::string& first = p.chat.first_name;
  // Built on every call, since the first name and the count are part of the texts.
  const std::array<Reply, kEmptyReplies> replies{
      "Sprich mit mir, " + first + "!",
      "Spiele nicht mit ENTER, sondern sprich!",
      "ENTER drücken kann jeder!",
      "Benutze die Buchstabentasten!",
      "Was soll man dazu sagen?!",
      "Sei nicht scheu, " + first + ", mit mir zu kommunizieren!",
      "Kannst du kein Deutsch, " + first + "?",
      "Wozu sind bloß die Tasten mit den Buchstaben da?",
      "O nein, die ENTER-Taste!",
      Reply{"Langeweile? Ich weiß was...  ", Effect::format_gag},
      "Ich bin zwar schon Version 3.0 (dem Programmierer sei Dank dafür), aber Du mußt\n"
      "schon mit mir sprechen - sonst wird's langweilig!",
      // "anspruchvolles": the slip of the period text, kept.
      "Sag doch mal einer diesen Analphabeten, dass ich ein höchst anspruchvolles\n"
      "Programm und kein Lindenstraßen-Ersatz bin!",
      "Dir hat es wohl die Sprache verschlagen!",
      "Sind dir schon die Worte ausgegangen?",
      "Du hast jetzt zum " + std::to_string(s.empty_count) + ". Mal nichts eingegeben!",
      "Du kannst wohl keine Tastatur bedienen!",
      "Fühlst du dich toll dabei, wenn du nur ENTER drückst?",
      "- - -",
      "ENTER!",
      Reply{"Keine Eingaben können zum Programmabsturz führen!!!", Effect::beep},
      "Bist du gesprächig!",
      "Du glaubst wohl wirklich, dass Reden Silber und Schweigen Gold ist!",
      "Starte doch ein Programm, das speziell für Pseudo-Analphabeten ist!",
      "Ich bewundere deine geschickte Wortwahl!",
      "Die Enter-Taste hat es dir wohl angetan!",
      "Die Buchstabentasten benutzt man, indem man sie herunterdrückt!",
  };
  int r = 0;
  // pick does not fit here, because the gag has a rule of its own: it is accepted only while it
  // has not been shown, and the other replies only if they differ from the last one. With 4 as the
  // last reply and the gag already shown, the draws 4, 10, 7 end at 7, since 10 is the gag's
  // number.
  while (true) {
    r = free_draw(p.con, kEmptyReplies);
    const bool opens_gag = replies[static_cast<std::size_t>(r - 1)].effect == Effect::format_gag;
    if (opens_gag ? !s.format_gag_shown : r != s.last.empty) break;
  }
  s.last.empty = r;
  say(p, replies[static_cast<std::size_t>(r - 1)]);
}

// Most draws end after the reply. When the reply asks back, an answer beginning with "JA" ends the
// program through throw_out, and anything else, even an empty answer, brings the closing remark
// and the chat goes on.
void yes_group(Plauder& p) {
  if (!say_picked(p, p.replies.last.yes, kYesReplies)) return;

  const bool insists = answer_begins_with(p, "JA");
  p.con.print_line();
  // answer_begins_with left the prompt colour set; either follow-up belongs in the reply colour.
  p.con.set_colour(kReplyColour);
  if (insists) throw_out(p, "Tut mir leid, aber ich lasse mich nicht für dumm verkaufen!");
  p.con.print_line("Da hast du aber Glück gehabt...!");
}

// Works like yes_group with "NEIN" as the word that ends the program, but the praise for another
// answer is drawn from three texts.
void no_group(Plauder& p) {
  if (!say_picked(p, p.replies.last.no, kNoReplies)) return;

  const bool insists = answer_begins_with(p, "NEIN");
  p.con.set_colour(kReplyColour);
  if (insists) throw_out(p, "Das reicht, ich lasse mich nicht für dumm verkaufen!");
  // free_draw gives 1 to 3, hence the index 0 to 2; the same praise may come twice running.
  p.con.print_line(kNoPraise[free_draw(p.con, static_cast<int>(kNoPraise.size())) - 1]);
}

void one_word_group(Plauder& p, const std::string& chat_line) {
  // Remembers its number in one_word_or_goodbye, so whatever that field holds is barred from this
  // draw too.
  const int r = pick(p.con, p.replies.last.one_word_or_goodbye, kOneWordReplies);
  const std::array<std::string, kOneWordReplies> replies{
      "abcdefghijklmnopqrstuvwxyzäöü",
      "»" + chat_line + "« ist alles, was Dir einfällt?!",
      "WED TGGF GFGF, TZTZ GHHH, HHGHGA!",
      "Bitte benutze eindeutige, deutsche Wörter, " + p.chat.first_name + "!",
  };
  p.con.print_line(replies[r - 1]);
}

void weather_reply(Plauder& p) {
  p.con.print_line("Ich finde das Wetter im Moment sehr schön.");
}

// Chooses between two tables by whether the line contains a question mark. Both are built on each
// call, because a text in either holds the user's full name.
void fallback_group(Plauder& p, const std::string& chat_line) {
  const std::string& user = p.chat.user_name;
  const std::array<Reply, 16> questions{
      "Deine Frage ist zu komplex!",
      "Frag doch mal deine Mutter...",
      "Du gehst an die Grenzen meines Mikroprozessors!!!",
      "Du bist der erste, der das so ungeniert fragt!",
      Reply{"Ich leite diese Frage ans Betriebssystem weiter...", Effect::pause},
      "Sag mal, " + user + ", fragst du immer solche Sachen?",
      "Die Antwort liegt mir auf der Zunge...",
      "Deine Frage löst bei mir Verwirrung in den GOSUB-Funktionen aus!",
      "Darauf gibt es sicherlich keine 100-prozentige Antwort!",
      "Entschuldige, aber ich antworte nicht auf jede Frage.",
      "Was für eine Frage!",
      "Muss ich darauf antworten?",
      "Warum fragst du, wo du doch schon die Antwort weißt?",
      "Gegenfrage: Wie viele Ameisen passen in deinen Schuh?",
      "Glaubst du wirklich, ich würde auf so etwas antworten?",
      "Wie lange hast Du gebraucht, um dir diese Frage auszudenken?",
  };
  const std::array<Reply, 24> statements{
      "Lass uns das Thema wechseln!",
      "Das Thema ist uninteressant.",
      "Erzähle mir mehr von dir!",
      Reply{"Disk-Error: Wasser in Laufwerk A: - Bitte abpumpen!", Effect::beep},
      "Du gehst an die Grenzen meines Mikroprozessors!!!",
      "Wende dich an einen guten Psychater!",
      "Du bist der erste, der das so ungeniert ausspricht!",
      "Du solltest dir langsam mal was Besseres ausdenken!",
      "Dieser Kommentar kommt mir nicht in den Speicher!",
      "Ich bin sicher nicht der erste, der dir sagt, dass du nur langweilige Sachen von dir gibst!",
      "Entschuldige, aber ich müsste mehr Arbeitsspeicher haben, um solchen Worten folgen\n"
      "zu können!",
      "Lass uns nicht ins Detail gehen...",
      "Ich möchte mich dazu nicht äußern...",
      "Ich muss meinen Anwalt sprechen!",
      "Sei vorsichtig, was du sagst, " + user + "!",
      "Du langweilst mich!",
      "Dazu hat man mir keine Reaktion programmiert...",
      "Erzähl mir doch lieber einen Witz anstatt sowas!",
      "Das hätte ich jetzt wirklich nicht gedacht!",
      "Du erzählst mir nichts Neues!",
      "Hast du das in der Sesamstraße aufgeschnappt?",
      "Ist ja interessant!",
      "Gut erkannt!",
      "Glaubst du das allen Ernstes?",
  };

  // The mark may stand anywhere: "Wie? Egal." counts as a question, while a question typed without
  // it gets a statement's reply.
  const bool question = chat_line.find('?') != std::string::npos;
  // Both tables share one remembered number: after question 5, statement 5 is barred from the next
  // draw, while after statement 20 every question is open, as there are only 16. No entry here
  // asks back, so the result is not needed.
  say_picked(p, p.replies.last.fallback, question ? std::span<const Reply>(questions) : statements);
}

}  // namespace plauder
