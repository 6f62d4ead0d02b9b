// The keyword reply groups. Lists of plain replies are tables; replies that
// name the user or ask something back are built or handled where they are
// drawn.
#include "keyword_groups.h"

#include <array>
#include <string>
#include <string_view>

#include "end_sequence.h"
#include "line_editor.h"
#include "plauder.h"
#include "text.h"

namespace plauder {

namespace {

// What a group does after a reply that leads on.
enum class Then { nothing, ask_back, clear_screen, offer_music };

// Since then defaults to nothing, a table entry that gives only its text ends the exchange after
// one line. The text is a view of a string literal, which lives as long as the program, so the
// tables can be constexpr.
struct LeadingReply {
  std::string_view text;
  Then then = Then::nothing;
};

// The size of such a table is also the range of the draw: say_picked and say_free read it from the
// table, so a group function needs no change when lines are added or removed here.
constexpr std::array<std::string_view, 4> kWhere{
    "Wo werde ich wohl sein?!",
    "Ich sitze im Innern des Computergehäuses.",
    "Das ist zu kompliziert zu erklären!",
    "Ich stecke eingentlich überall in diesem Computer.",
};

constexpr std::array<std::string_view, 4> kYouAre{
    "Und Du bist ein ***ZENSIERT***",
    "Danke gleichfalls!",
    "Schließ von dir nicht auf andere!",
    "Sei froh, dass ich nicht Mister Benutzer-Fresser heiße...!",
};

constexpr std::array<std::string_view, 3> kIdentity{
    "Das hast du richtig erkannt!",
    "Zweifelst du an meiner Identität?",
    "Wo Quobble draufsteht, ist auch Quobble drin!",
};

constexpr std::array<std::string_view, 4> kGoodbye{
    "Du kannst Dich doch jetzt nicht einfach verabschieden!",
    "Kaum ist man beisammen, hast du schon wieder genug!",
    "Verabschieden kannst Du Dich so oft Du willst...",
    "Geh doch, geh doch!",
};

constexpr std::array<std::string_view, 5> kTopic{
    "Lass uns über Computer reden! ",
    "Wir sollten mal über Geld sprechen!",
    "Ich würde mich gerne mal über Menschen unterhalten!",
    "Ich schlage das Gesprächsthema Fernsehen vor.",
    "Komm, wir reden über deine Probleme!",
};

// The group looks at the then mark and not at the position, so the asking reply may stand anywhere
// in the table. The tests, however, script draw 4 to get it.
constexpr std::array<LeadingReply, 4> kAge{{
    {"Ich bin bestimmt älter als Du!"},
    {"Über 30 Jahre bin ich bestimmt!"},
    {"Ich bin über 10 und unter 80 Jahre!"},
    {"Wie alt bist DU denn?", Then::ask_back},
}};

constexpr std::array<std::string_view, 3> kComputer{
    "Computer sind zwar auf Menschen angewiesen, aber viel genauer als sie!",
    "Ich bin stolz, nur Software und keine Hardware zu sein!",
    "Die leistungsfähigsten Computer sind PCs!",
};

constexpr std::array<std::string_view, 5> kSexRemark{
    "Du solltest mal an die »BRAVO« schreiben!",
    "Sei froh, dass ich keine Tratschtante bin...!",
    "Warum erzählst du das ausgerechnet mir?",
    "Meinst du 6 oder... SEX???",
    "Ts, ts, ts!",
};

constexpr std::array<std::string_view, 4> kWouldYou{
    "Nein, danke!",
    "Lieber nicht!",
    "Auf keinen Fall!",
    "So ein Bedürfnis habe ich nicht!",
};

constexpr std::array<LeadingReply, 6> kWant{{
    {"Seit wann hast du dieses Verlangen?", Then::ask_back},
    {"Das möchte ich auch...!"},
    {"Rate mal, was ich alles will!"},
    {"Schön und gut - aber muss das wirklich sein?"},
    {"Immer nur wollen und nie geben, gell?"},
    {"Deine Wünsche sind so was von uninteressant!"},
}};

constexpr std::array<std::string_view, 6> kIAm{
    "Seit wann bist du das?",
    "Macht dich das nicht glücklich?",
    "Bist du stolz darauf?",
    "Bist du das wirklich?",
    "Und macht es dir Spaß, so zu sein?",
    "Warum ist das denn so?",
};

constexpr std::array<std::string_view, 6> kCan{
    "Es gibt nichts, was ich nicht können könnte...",
    "Kannst DU das denn???",
    "Klar kann ich - habe aber zurzeit zu wenig konventionellen Speicher!",
    "Ich bin nur Software, kein Allround-Künstler!",
    "Nicht immer - aber immer öfter!",
    "Ich habe leider zu wenig RAM dafür zur Verfügung!",
};

// The marks on the last two entries are carried out by can_what_group, after the line itself has
// been printed.
constexpr std::array<LeadingReply, 4> kCanWhat{{
    {"Ich kann, was keiner kann."},
    {"Ich kann die Festplatte formatieren... noch Fragen?"},
    {"Schau, ich kann zum Beispiel den Bildschirm löschen...", Then::clear_screen},
    {"Ich kann Musik spielen - willst Du mal hören?", Then::offer_music},
}};

// The tune of the music offer, three strings queued in background mode.
constexpr std::array<std::string_view, 3> kOfferedMusic{
    "MB O2 L64 ECECECfddfdfdgegegege L20 ceg l20dfa l30eg l10b l64 "
    "fdfdfdfdfdfdfdecececececdbdbdbdbdbdbdbdbdbdbdbdb",
    "MB L50 O0 BAGFGA > L40bagfga L30 >bagfg L60afafafafaf",
    "mb L50 O0 BAGFGA>BAGFGA>BAGFGA",
};

constexpr std::array<std::string_view, 4> kAdvert{
    "Keine Angst - die nächste Werbung kommt bestimmt!",
    "Ich starte die Werbung gleich wieder!",
    "Sprich doch über etwas anderes - nicht immer nur das Kommerzielle!",
    "Ich kann mich noch nicht entscheiden, welche Werbung ich starte...",
};

constexpr std::array<std::string_view, 4> kShouldI{
    "Woher soll ich wissen, ob du das sollst oder nicht?",
    "Wenn's nach mir geht: Lass es bleiben!",
    "Davon solltest du absehen!",
    "Lass das lieber jemanden mit Erfahrung machen!",
};

constexpr std::array<std::string_view, 3> kVersion{
    "ICH bin Version 3.0!",
    "Ich sage nur: V3.0!",
    "Mit Version 3.0 liege ich zwar unter DOS und WINDOWS, aber immerhin!",
};

constexpr std::array<std::string_view, 4> kAuthor{
    "Ich verdanke meine Existenz Trelmond.",
    "Mein Autor arbeitet bei Trelmond.",
    "Schau mal im Internet nach! Die Adresse steht unten.",
    "Diese genialen Menschen sind von Trelmond.",
};

// Both the length of the array in name_group and the range of its draw. With fewer entries than
// this the array would still compile, and the missing ones would be printed as empty lines.
constexpr int kNameReplies = 10;

// The name replies that are more than a line: one drawn only when there is a
// last name, one drawn only once a name reply was given, which counts them,
// and one that throws the user out.
enum class NameReply { plain, needs_last_name, counts, throws_out };

// Owns its text, unlike LeadingReply, because some name replies are joined from the user's names
// at the moment of the call and a view of such a temporary string would dangle.
struct NameLine {
  std::string text;
  NameReply kind = NameReply::plain;
};

// This pair lets the say_ templates take plain and leading tables alike. The overloads have to
// stand before the templates: for a std::string_view argument the lookup at instantiation searches
// only namespace std, so a later declaration would not be found.
std::string_view text_of(std::string_view reply) { return reply; }
std::string_view text_of(const LeadingReply& reply) { return reply.text; }

// Draws with pick, prints the reply and returns it.
template <class Table>
const auto& say_picked(Plauder& p, int& last_choice, const Table& replies) {
  // last_choice is the group's own slot in p.replies.last, passed by reference so that it lasts
  // from one call to the next.
  const int r = pick(p.con, last_choice, static_cast<int>(replies.size()));
  // Draws count from 1 and the table from 0, so draw 4 of 4 reads index 3. The returned reference
  // points into the caller's table, which therefore has to outlive its use.
  const auto& reply = replies[static_cast<std::size_t>(r - 1)];
  p.con.print_line(text_of(reply));
  return reply;
}

// Draws with free_draw, prints the reply and returns it.
template <class Table>
const auto& say_free(platform::Console& con, const Table& replies) {
  // No earlier choice is handed over here, so the same reply may come twice in a row.
  const int r = free_draw(con, static_cast<int>(replies.size()));
  const auto& reply = replies[static_cast<std::size_t>(r - 1)];
  con.print_line(text_of(reply));
  return reply;
}

// An answer read in the prompt colour; the groups only look into it.
std::string read_answer_field(platform::Console& con) {
  // The colour stays set after the return; callers that go on talking have to switch back to
  // kReplyColour themselves.
  con.set_colour(kInputColour);
  con.print_line();
  // Upper case lets a caller look for a word in one spelling: "Mir geht es gut" is found by a
  // search for GUT.
  return platform::upper_ascii(con.read_field("> "));
}

void offer_music(platform::Console& con) {
  con.print_line();
  con.set_colour(kInputColour);
  const std::string answer = platform::upper_ascii(con.read_line("> "));
  // The two letters count wherever they stand, so "Na ja" and "jawohl" both accept the offer,
  // while "nö" does not.
  if (answer.find("JA") != std::string::npos) {
    // The strings go out in order and this path prints nothing more. It also leaves the input
    // colour set, which the tests expect as foreground 9.
    for (std::string_view music : kOfferedMusic) con.play_music(music);
    return;
  }
  con.set_colour(kReplyColour);
  con.print_line();
  con.print_line("Dann eben nicht.");
}

}  // namespace

void where_group(Plauder& p) { say_picked(p, p.replies.last.where, kWhere); }

void can_what_group(Plauder& p) {
  // The mark is copied from the reply just printed, so the action below always belongs to the line
  // on the screen.
  const Then then = say_picked(p, p.replies.last.can_what, kCanWhat).then;
  if (then == Then::clear_screen) {
    // Leaves the announcement readable for three seconds before the screen it stands on is wiped.
    platform::pause_seconds(p.con, 3);
    p.con.clear_screen();
  } else if (then == Then::offer_music) {
    offer_music(p.con);
  }
}

void can_group(Plauder& p) { say_picked(p, p.replies.last.can, kCan); }

void name_group(Plauder& p) {
  ReplyState& s = p.replies;
  const ChatState& c = p.chat;
  // Built anew on each call, because the names in p.chat can change between two questions.
  const std::array<NameLine, kNameReplies> replies{{
      {"Mein Name ist Zorbi Quobble, und du heißt " + c.user_name + "."},
      {"Ich heiße Quobble - ich weiß alles!"},
      {"Die Programmierer nannten mich Quobble."},
      {"Mein Nachname lautet Quobble."},
      {"Ich bin Zorbi Quobble."},
      {"Ich heiße (glücklicherweise) nicht " + c.user_name + "!"},
      {"Mein Vorname ist nicht " + c.first_name + ", mein Nachname nicht " + c.last_name + "!",
       NameReply::needs_last_name},
      // + the count + "mal: ..."
      {"Vergesslich, wie? Ich sagte es schon", NameReply::counts},
      {"Schau doch einfach mal in die oberste Zeile des Bildschirms..."},
      {"Wer behauptet, mich nicht zu kennen, wird gnadenlos rausgeworfen!",
       NameReply::throws_out},
  }};
  const NameLine* reply = nullptr;
  // Draws again while the reply's condition is not met: no last name for reply 7, no earlier name
  // reply for reply 8. The other eight have no condition, so there is always something left to
  // draw.
  do {
    reply = &replies[static_cast<std::size_t>(pick(p.con, s.last.name, kNameReplies) - 1)];
  } while ((reply->kind == NameReply::needs_last_name && c.last_name.empty()) ||
           (reply->kind == NameReply::counts && s.name_reply_count == 0));

  if (reply->kind == NameReply::counts) {
    p.con.print_text(reply->text);
    // The number brings its own spaces, which is why neither text around it has one: with a count
    // of 1 the row reads "schon 1 mal: Mister Quobble".
    p.con.print_number(s.name_reply_count);
    p.con.print_line("mal: Mister Quobble");
  } else {
    p.con.print_line(reply->text);
  }
  // Counted only after printing, so a counting reply names the replies before it: the second call
  // can say 1, the fourth 3. Every kind of reply counts, the counting one included.
  s.name_reply_count += 1;
  // Has to come last, since end_sequence never returns.
  if (reply->kind == NameReply::throws_out) end_sequence(p);
}

// Uses the free draw and so keeps no slot in p.replies.last.
void you_are_group(Plauder& p) { say_free(p.con, kYouAre); }

void identity_group(Plauder& p) { say_picked(p, p.replies.last.identity, kIdentity); }

void goodbye_group(Plauder& p) { say_picked(p, p.replies.last.one_word_or_goodbye, kGoodbye); }

void topic_group(Plauder& p) { say_picked(p, p.replies.last.topic, kTopic); }

void age_group(Plauder& p) {
  // Replies without the mark end the group here; only the question about the user's age goes on to
  // read an answer.
  if (say_picked(p, p.replies.last.age, kAge).then != Then::ask_back) return;
  // The answer is typed in the reply colour and ignored.
  p.con.print_line();
  p.con.read_line("> ");
  p.con.print_line("Seltsames Alter!");
}

void computer_group(Plauder& p) { say_picked(p, p.replies.last.computer, kComputer); }

void sex_question_group(Plauder& p) {
  constexpr int kSexQuestions = 4;
  const int r = pick(p.con, p.replies.last.sex_question, kSexQuestions);
  // Local rather than a table above because the second reply contains the user's name. The array
  // length and the draw share kSexQuestions, so r - 1 stays inside it.
  const std::array<std::string, kSexQuestions> replies{
      "Stellst du immer solche versauten Fragen?",
      "Gerade Du, " + p.chat.user_name + ", nimmst dieses unreine Wort in den Mund?!",
      "Regen dich solche Fragen an?",
      "Heb dir die Frage für Tantenrat auf!",
  };
  p.con.print_line(replies[r - 1]);
}

void sex_remark_group(Plauder& p) { say_picked(p, p.replies.last.sex_remark, kSexRemark); }

// A first greeting gets a welcome; once greeted by name, every further
// greeting is rebuked.
void greeting_group(Plauder& p) {
  ReplyState& s = p.replies;
  // Five welcomes (the first four by name), then five rebukes.
  constexpr int kWelcomes = 5, kRebukes = 5, kWelcomesByName = 4;
  // Drawn even when the user has been greeted already and the result is replaced below, so a
  // rebuke uses up two random draws. Scripted draws in the tests depend on this.
  int r = pick(p.con, s.last.greeting, kWelcomes);
  // Moves the draw from 1-5 to 6-10, the second half of the array: a draw of 3 gives 8, "Es
  // reicht, wenn du mich einmal grüßt!".
  if (s.greeted) r = free_draw(p.con, kRebukes) + kWelcomes;
  // Stores the final number, which for a rebuke lies above the range of the welcomes. Rebukes are
  // drawn without regard to it and may repeat.
  s.last.greeting = r;

  const std::string& first = p.chat.first_name;
  const std::array<std::string, kWelcomes + kRebukes> replies{
      "Grüße Dich, " + first + "!",
      "Hallo, " + first + "!",
      "Wie geht's, " + first + "?",
      "Sei gegrüßt, " + first + "!",
      "Herzlich willkommen zu diesem einmaligen Programm!",
      "Ich grüße dich auch noch einmal recht herzlich!",
      "Noch einmal: Hallo!",
      "Es reicht, wenn du mich einmal grüßt!",
      "Grüßt du dein Gegenüber eigentlich immer mehrmals?",
      "Wie oft willst du mich denn noch grüßen?!",
  };
  p.con.print_line(replies[r - 1]);
  // Welcome 5 does not use the name and leaves the flag alone, so another welcome can follow it.
  // The four with the name must stay in front for this comparison to hold.
  if (r <= kWelcomesByName) s.greeted = true;
}

void how_are_you_group(Plauder& p) {
  if (pick(p.con, p.replies.last.how_are_you, 2) == 2) {
    p.con.print_line("Ich kann nicht klagen. Danke der Nachfrage, " + p.chat.first_name + "!");
    return;
  }
  p.con.print_line("Ganz gut. Und selbst?");
  const std::string answer = read_answer_field(p.con);
  // Done before the answer is examined, so the reply colour is back on both ways out.
  p.con.set_colour(kReplyColour);
  p.con.print_line();
  if (answer.find("GUT") == std::string::npos) return;
  // Static, so the table is not rebuilt on the stack and a reference from say_free stays valid.
  static constexpr std::array<std::string_view, 2> kGlad{
      "Dann wir sind wir beide ja zufrieden!",
      "Ich freue mich, wenn's anderen so toll geht!",
  };
  say_free(p.con, kGlad);
}

void would_you_group(Plauder& p) { say_picked(p, p.replies.last.would_you, kWouldYou); }

void want_group(Plauder& p) {
  if (say_free(p.con, kWant).then != Then::ask_back) return;
  // The answer is read only to let the user type; its text is dropped.
  read_answer_field(p.con);
  p.con.print_line();
  p.con.set_colour(kReplyColour);
  p.con.print_line("Das ist beunruhigend!");
}

void i_am_group(Plauder& p) { say_picked(p, p.replies.last.i_am, kIAm); }

void advert_group(Plauder& p) { say_picked(p, p.replies.last.advert, kAdvert); }

void should_i_group(Plauder& p) { say_picked(p, p.replies.last.should_i, kShouldI); }

void version_group(Plauder& p) { say_picked(p, p.replies.last.version, kVersion); }

void author_group(Plauder& p) { say_picked(p, p.replies.last.author, kAuthor); }

}  // namespace plauder
