// The common draw of all reply groups and the groups that answer a line by its
// form: the empty line, a short yes or no, a single word, the weather, and the
// fallback for everything else.
#include "reply_groups.h"

#include <array>
#include <string>
#include <string_view>

#include "end_sequence.h"
#include "line_editor.h"
#include "plauder.h"
#include "text.h"

namespace plauder {

namespace {

constexpr int kFormatGagReply = 10;

// The typing of "format c:" at the fake prompt: column, piece.
struct TypedPiece {
  int column;
  std::string_view text;
};
constexpr std::array<TypedPiece, 8> kFormatCommand{{
    {5, "f_"}, {6, "o_"}, {7, "r_"}, {8, "m_"}, {9, "a_"}, {10, "t_"}, {11, " _"}, {12, "c_"},
}};


constexpr std::array<std::string_view, 10> kYesReplies{
    "Ja, ja! Ja ja ja, ja?",
    "Sprich nicht wie ein Kleinkind!",
    "Gib bitte einen kompletten Satz ein!",
    "Ein SATZ hat mindestens Subjekt und Prädikat!",
    "Ja?",
    "Tatsächlich?",
    "Ist heute wieder Tag des positiven Denkens?",
    "Ich bin ein Computer - kein Standesbeamter!",
    "Ja-Sager aller Welt, vereinigt euch!",
    "Kannst du auch was anderes als »Ja« sagen?",
};
constexpr int kYesFollowUp = 10;

constexpr std::array<std::string_view, 6> kNoReplies{
    "Nein, Nein! Nein nein nein, nein?",
    "Sprich nicht wie ein Kleinkind!",
    "Gib bitte einen kompletten Satz ein!",
    "Ein SATZ hat mindestens Subjekt und Prädikat!",
    "Warum denn nicht?",
    "Kannst auch was anderes als »Nein« sagen?",
};
constexpr int kNoFollowUp = 6;

constexpr std::array<std::string_view, 3> kNoPraise{
    "Bravo! Du hast etwas ohne »NEIN« von dir gegeben!",
    "Gut gemacht!",
    "Einfach einmalig!",
};

// The follow-up answer, read in the prompt colour; true when its first
// characters, upper-cased, are `word`.
bool answer_begins_with(Plauder& p, std::string_view word) {
  p.con.set_colour(9);
  p.con.print_line();
  const std::string answer = platform::upper_ascii(p.con.read_field("> "));
  return answer.compare(0, word.size(), word) == 0;
}

// The two follow-ups that throw the user out for insisting.
[[noreturn]] void throw_out(Plauder& p, std::string_view farewell) {
  p.con.print_line(farewell);
  pause_seconds(p, 3);
  p.con.reset_palette();
  end_sequence(p);
}

// Pretends to format the hard disk at a fake prompt. The advertisement break
// is held back meanwhile; one that fell due runs right after the gag.
void format_gag(Plauder& p, std::string_view opening) {
  platform::Console& con = p.con;
  con.timer_stop();
  p.replies.format_gag_shown = true;
  con.print_line(opening);
  con.print_line();
  con.set_colour(31);
  con.print_text("_");
  pause_seconds(p, 3);

  con.locate(platform::keep, 1);
  con.set_colour(7);
  con.print_text("C:\\>");
  con.set_colour(23);
  con.print_text("_");
  pause_seconds(p, 2);

  con.set_colour(7);
  for (const TypedPiece& piece : kFormatCommand) {
    con.locate(platform::keep, piece.column);
    con.print_text(piece.text);
    pause_seconds(p, 0);
  }
  con.locate(platform::keep, 13);
  con.print_text(":");
  con.set_colour(23);
  con.print_text("_");
  pause_seconds(p, 5);

  con.set_colour(11);
  con.print_line("  ...soll ICH JETZT auch mal ENTER drücken???");
  pause_seconds(p, 3);
  con.timer_on();
}

}  // namespace

int free_draw(Plauder& p, int n) {
  return platform::random_int(p.con, n, 1);
}

int pick(Plauder& p, int& last_choice, int n) {
  int r = free_draw(p, n);
  while (r == last_choice) r = free_draw(p, n);
  last_choice = r;
  return r;
}

void print_reply(Plauder& p, std::string_view reply) {
  std::size_t start = 0;
  while (true) {
    const std::size_t end = reply.find('\n', start);
    p.con.print_line(reply.substr(start, end - start));
    if (end == std::string_view::npos) return;
    start = end + 1;
  }
}

void empty_group(Plauder& p) {
  ReplyState& s = p.replies;
  s.empty_count += 1;
  int r = 0;
  while (true) {
    r = free_draw(p, 26);
    if (r == kFormatGagReply ? !s.format_gag_shown : r != s.last.empty) break;
  }
  s.last.empty = r;

  const std::string& first = p.chat.first_name;
  const std::array<std::string, 26> replies{
      "Sprich mit mir, " + first + "!",
      "Spiele nicht mit ENTER, sondern sprich!",
      "ENTER drücken kann jeder!",
      "Benutze die Buchstabentasten!",
      "Was soll man dazu sagen?!",
      "Sei nicht scheu, " + first + ", mit mir zu kommunizieren!",
      "Kannst du kein Deutsch, " + first + "?",
      "Wozu sind bloß die Tasten mit den Buchstaben da?",
      "O nein, die ENTER-Taste!",
      "Langeweile? Ich weiß was...  ",  // opens the format gag
      "Ich bin zwar schon Version 3.0 (dem Programmierer sei Dank dafür), aber Du mußt\n"
      "schon mit mir sprechen - sonst wird's langweilig!",
      "Sag doch mal einer diesen Analphabeten, dass ich ein höchst anspruchvolles\n"
      "Programm und kein Lindenstraßen-Ersatz bin!",
      "Dir hat es wohl die Sprache verschlagen!",
      "Sind dir schon die Worte ausgegangen?",
      "Du hast jetzt zum " + std::to_string(s.empty_count) + ". Mal nichts eingegeben!",
      "Du kannst wohl keine Tastatur bedienen!",
      "Fühlst du dich toll dabei, wenn du nur ENTER drückst?",
      "- - -",
      "ENTER!",
      "Keine Eingaben können zum Programmabsturz führen!!!",
      "Bist du gesprächig!",
      "Du glaubst wohl wirklich, dass Reden Silber und Schweigen Gold ist!",
      "Starte doch ein Programm, das speziell für Pseudo-Analphabeten ist!",
      "Ich bewundere deine geschickte Wortwahl!",
      "Die Enter-Taste hat es dir wohl angetan!",
      "Die Buchstabentasten benutzt man, indem man sie herunterdrückt!",
  };
  if (r == kFormatGagReply) {
    format_gag(p, replies[r - 1]);
    return;
  }
  print_reply(p, replies[r - 1]);
  if (r == 20) p.con.beep();
}

void yes_group(Plauder& p) {
  const int r = pick(p, p.replies.last.yes, 10);
  p.con.print_line(kYesReplies[r - 1]);
  if (r != kYesFollowUp) return;

  const bool insists = answer_begins_with(p, "JA");
  p.con.print_line();
  p.con.set_colour(11);
  if (insists) throw_out(p, "Tut mir leid, aber ich lasse mich nicht für dumm verkaufen!");
  p.con.print_line("Da hast du aber Glück gehabt...!");
}

void no_group(Plauder& p) {
  const int r = pick(p, p.replies.last.no, 6);
  p.con.print_line(kNoReplies[r - 1]);
  if (r != kNoFollowUp) return;

  const bool insists = answer_begins_with(p, "NEIN");
  p.con.set_colour(11);
  if (insists) throw_out(p, "Das reicht, ich lasse mich nicht für dumm verkaufen!");
  p.con.print_line(kNoPraise[free_draw(p, 3) - 1]);
}

void one_word_group(Plauder& p, const std::string& chat_line) {
  const int r = pick(p, p.replies.last.one_word_or_goodbye, 4);
  const std::array<std::string, 4> replies{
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

void fallback_group(Plauder& p, const std::string& chat_line) {
  const std::string& user = p.chat.user_name;
  const std::array<std::string, 16> questions{
      "Deine Frage ist zu komplex!",
      "Frag doch mal deine Mutter...",
      "Du gehst an die Grenzen meines Mikroprozessors!!!",
      "Du bist der erste, der das so ungeniert fragt!",
      "Ich leite diese Frage ans Betriebssystem weiter...",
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
  const std::array<std::string, 24> statements{
      "Lass uns das Thema wechseln!",
      "Das Thema ist uninteressant.",
      "Erzähle mir mehr von dir!",
      "Disk-Error: Wasser in Laufwerk A: - Bitte abpumpen!",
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

  if (chat_line.find('?') != std::string::npos) {
    const int r = pick(p, p.replies.last.fallback, 16);
    p.con.print_line(questions[r - 1]);
    if (r == 5) pause_seconds(p, 1);
    return;
  }
  const int r = pick(p, p.replies.last.fallback, 24);
  print_reply(p, statements[r - 1]);
  if (r == 4) p.con.beep();
}

}  // namespace plauder
