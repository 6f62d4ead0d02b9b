/*
 * Leads from a cleared screen through the title and the name prompt to the greeting, then hands
 * over to chat_loop. start_chat fixes the order: the name stored in p.chat is split before greet
 * shows the first name, and the chat clock starts once the greeting is drawn. If the first name
 * entered is the hidden one, the palette fades and the prompt is answered a second time.
 */
#include "opening.h"

#include <array>
#include <string>
#include <string_view>

#include "drawing.h"
#include "plauder.h"
#include "text.h"

namespace plauder {
namespace {

namespace colour = platform::colour;

// The name field inside the frame of rows 3-5.
constexpr int kFieldColumn = 17, kFieldRow = 4, kFieldLength = 60;

// Compared with the whole trimmed name in upper case, so it must be in capitals itself: "klavio"
// matches, "Klavio Meier" does not.
constexpr std::string_view kHiddenName = "KLAVIO";

constexpr std::array<std::string_view, 3> kGreetingLines{
    "   Ich bin Quobble, Zorbi Quobble. Wenn du Lust hast,",
    "   können wir ein bisschen chatten. Sag Bescheid,",
    "   wenn du aufhören willst. Los geht's!",
};

void prepare_screen(platform::Console& con) {
  con.set_text_mode();
  con.set_colour(platform::keep, colour::black);
  con.clear_screen();
}

// The frame of the name prompt, light blue on blue, rows 3-5.
constexpr std::array<platform::Placed, 4> kNameFrame{{
    {3, 3, colour::light_blue, colour::blue,
     "┌──────────────────────────────────────────────────────────────────────────┐"},
    {4, 3, colour::light_blue, colour::blue,
     "│                                                                          │"},
    {5, 3, colour::light_blue, colour::blue,
     "└──────────────────────────────────────────────────────────────────────────┘"},
    {4, 5, colour::light_cyan, colour::blue, "Dein Name >"},
}};

void draw_name_frame(platform::Console& con) { platform::draw(con, kNameFrame); }

// A field of blanks only can be entered and becomes an empty name here.
std::string read_name(Plauder& p) {
  return platform::trim_blanks(
      input_field(p.con, kFieldRow, kFieldColumn, kFieldLength, colour::white, colour::blue));
}

// Blanks the whole field, cursor mark included, so nothing of the first name
// stays beside the second one.
void wipe_name_field(platform::Console& con) {
  con.set_colour(platform::keep, colour::blue);
  con.locate(kFieldRow, kFieldColumn);
  con.print_line(std::string(kFieldLength + 1, ' '));
}

// Only the first blank divides: "Tom   Meier" gives "Tom" and "  Meier". Without a blank both
// parts are the whole name, even an empty one.
void split_name(ChatState& chat) {
  const std::size_t blank = chat.user_name.find(' ');
  if (blank == std::string::npos) {
    chat.first_name = chat.user_name;
    chat.last_name = chat.user_name;
  } else {
    chat.first_name = chat.user_name.substr(0, blank);
    chat.last_name = chat.user_name.substr(blank + 1);
  }
}

void greet(Plauder& p) {
  platform::Console& con = p.con;
  con.set_colour(kReplyColour, colour::black);
  con.locate(7);
  con.print_text("   Hallo, ");
  con.print_text(p.chat.first_name);
  con.print_line("!");
  for (std::string_view line : kGreetingLines) con.print_line(line);
  con.locate(12);
}

// The draw lies in 0..5, so 0 gives 30 seconds, 3 gives 60 and 5 gives 80.
void start_chat_clock(Plauder& p) {
  p.chat.chat_start_time = p.con.elapsed_seconds();
  p.chat.chat_time_limit = 10 * platform::random_int(p.con, 6, 0) + 30;
}

}  // namespace

void start_chat(Plauder& p) {
  platform::Console& con = p.con;
  prepare_screen(con);
  con.seed_random(con.seconds_since_midnight());
  show_title_screen(p);

  draw_name_frame(con);
  p.chat.user_name = read_name(p);
  if (platform::upper_ascii(p.chat.user_name) == kHiddenName) {
    fade_with_melody(con);
    wipe_name_field(con);
    p.chat.user_name = read_name(p);  // a second KLAVIO is just the name
  }
  split_name(p.chat);
  greet(p);

  start_chat_clock(p);
  // Armed only now, so that no advertisement break falls into the name prompt or the greeting.
  con.every_seconds(60, [&p] { ad_break(p); });
  con.timer_on();
  // Keys pressed during the greeting must not end up in the first chat line.
  con.flush_keys();
  chat_loop(p);
}

}  // namespace plauder
