#include "title_screen.h"

#include <array>
#include <optional>
#include <span>
#include <string>

#include "drawing.h"
#include "maker.h"
#include "plauder.h"
#include "text.h"
#include "title_art.h"

namespace plauder {
namespace {

using platform::draw;
using platform::print_at;
using platform::print_centred;
using title_art::LogoLetter;

namespace colour = platform::colour;

// The pace of the logo's build-in sweep: one diagonal of cells per frame.
constexpr double kBuildInFrameSeconds = 0.006;

// The colour counters of the thirteen logo letters.
struct LetterColours {
  std::array<int, 6> box{};
  std::array<int, 7> block{};
};

LetterColours first_letter_colours() {
  LetterColours colours;
  for (std::size_t i = 0; i < colours.box.size(); ++i) {
    colours.box[i] = title_art::box_letters()[i].first_counter;
  }
  for (std::size_t i = 0; i < colours.block.size(); ++i) {
    colours.block[i] = title_art::block_letters()[i].first_counter;
  }
  return colours;
}

// Steps the letter's counter through 1..15 (never 0 again) and redraws the
// letter in that colour.
void recolour_letter(platform::Console& con, const LogoLetter& letter, int& counter) {
  counter = counter + 1 == 16 ? 1 : counter + 1;
  con.set_colour(counter);
  for (std::size_t i = 0; i < letter.pieces.size(); ++i) {
    print_at(con, letter.first_row + static_cast<int>(i), letter.column, letter.pieces[i]);
  }
}

template <std::size_t N>
void recolour_right_to_left(platform::Console& con, const std::array<LogoLetter, N>& letters,
                            std::array<int, N>& counters) {
  for (std::size_t i = N; i-- > 0;) recolour_letter(con, letters[i], counters[i]);
}

void print_fact(Plauder& p) {
  platform::Console& con = p.con;
  con.set_colour(colour::cyan);
  print_centred(con, 25, p.title.fact_line_2);
  print_centred(con, 24, p.title.fact_line_1);
}

// One pass per clock tick until a key: mode 1 flickers the palette, modes 2
// and 3 cycle the box letters; the block letters cycle in every mode.
void animate_logo_until_key(Plauder& p) {
  platform::Console& con = p.con;
  LetterColours colours = first_letter_colours();
  for (;;) {
    platform::pause_seconds(con, 0);
    if (p.title.title_mode == 1) {
      const int attribute = random_int(con, 15, 1);
      const int colour = random_int(con, 15, 1);
      con.set_palette(attribute, colour);
    } else {
      recolour_right_to_left(con, title_art::box_letters(), colours.box);
    }
    recolour_right_to_left(con, title_art::block_letters(), colours.block);
    if (!con.poll_key().empty()) return;
  }
}

void show_final_logo_colours(Plauder& p) {
  platform::Console& con = p.con;
  const auto& rows = title_art::logo_rows();
  con.reset_palette();
  if (p.title.title_mode != 1) {
    con.set_colour(colour::brown);
    for (int r = 1; r <= title_art::kBoxLetterRows; ++r) print_at(con, r, 1, rows[r - 1]);
  }
  con.set_colour(colour::green);
  for (int r = title_art::kBoxLetterRows + 1; r <= title_art::kLogoRowCount; ++r) {
    print_at(con, r, 1, rows[r - 1]);
  }
  con.set_colour(colour::light_grey);
}

void flicker_logo(platform::Console& con) {
  const int green = random_int(con, 30, 2);
  con.set_palette(colour::green, green);
  const int brown = random_int(con, 30, 2);
  con.set_palette(colour::brown, brown);
}

// Two bars of "█" grow one cell per clock tick, row 1 from the left and
// row 22 from the right, while the logo's green and brown flicker.
void wipe_bars(platform::Console& con) {
  std::optional<double> last_flicker;
  double start = con.elapsed_seconds();
  for (int x = 1; x <= platform::kColumns; ++x) {
    print_at(con, 1, x, "█");
    print_at(con, 22, platform::kColumns + 1 - x, "█");
    double now = con.elapsed_seconds();
    while (now - start < 0.0001) now = con.elapsed_seconds();
    if (!last_flicker || now - *last_flicker > 0.2) {
      flicker_logo(con);
      last_flicker = now;
    }
    // The reading that ended this step's wait is the next step's start: a
    // second reading in the same tick would sleep a whole tick first.
    start = now;
  }
}

std::string pick_web_line(platform::Console& con) {
  const int prefix = random_int(con, 5, 1);
  return std::string(title_art::kWebPrefixes[prefix - 1]) + " " +
         std::string(platform::kWebAddress);
}

void show_web_line(platform::Console& con, const std::string& web_line, int foreground) {
  con.set_colour(foreground, colour::light_grey);
  print_centred(con, 22, web_line);
}

// The banner scrolls in from the right edge of row 1 with a rising tone.
void scroll_in_banner(platform::Console& con) {
  const std::string banner = std::string(title_art::kTitle) + "    " +
                             std::string(title_art::kCredit) + std::string(9, ' ');
  const std::string scroll =
      std::string(80, ' ') + platform::utf8_to_cp437(banner) + std::string(20, ' ');
  const int steps = static_cast<int>(platform::text_length(banner)) + 17;
  con.set_colour(colour::dark_grey, colour::light_grey);
  con.locate(1, 1);
  con.play_music("MBL64");
  for (int k = 1; k <= steps; ++k) {
    con.locate(1, 1);
    con.print_codes(std::string_view(scroll).substr(k - 1, 80));
    con.play_tone(k * k + 37, 0.1);
  }
  con.play_tone(0, 0);
  con.play_music("O6b<b<b<b<b<b<b>b>b>b>b>b>b");
}

void show_title_colours(platform::Console& con, const std::string& web_line) {
  con.set_colour(colour::white);
  print_at(con, 1, title_art::kTitleColumn, title_art::kTitle);
  print_at(con, 1, title_art::kCreditColumn, title_art::kCredit);
  show_web_line(con, web_line, colour::white);
  const double start = con.elapsed_seconds();
  while (con.elapsed_seconds() - start <= 0.6) {
  }
  con.set_colour(colour::red);
  print_at(con, 1, title_art::kTitleColumn, title_art::kTitle);
  con.set_colour(colour::magenta);
  print_at(con, 1, title_art::kCreditColumn, title_art::kCredit);
  show_web_line(con, web_line, colour::blue);
  flicker_logo(con);
}

// The face grins, then opens its mouth to a rising sweep of tones.
void grin_and_talk(platform::Console& con) {
  platform::pause_seconds(con, 1);
  con.set_colour(colour::cyan, colour::blue);
  draw(con, title_art::kGrin);
  platform::pause_seconds(con, 2);
  draw(con, title_art::mouth());
  platform::pause_seconds(con, 1);
  con.set_colour(colour::cyan, colour::blue);
  draw(con, title_art::kOpenMouth);
  for (int f = 30; f <= 100; ++f) {
    con.play_tone(40 * f, 0.1);
    platform::pause_seconds(con, 0);
    draw(con, title_art::mouth());
    platform::pause_seconds(con, 0);
  }
}

// Scrolls the face and the logo up out of rows 2-21 and leaves the text
// window on rows 2-20 for the name prompt.
void clear_middle(platform::Console& con) {
  con.set_colour(colour::white, colour::black);
  con.set_text_window(2, 21);
  con.locate(21);
  for (int i = 0; i < 22; ++i) con.print_line();
  con.set_text_window(2, 20);
  con.reset_palette();
}

}  // namespace

void build_in_logo(platform::Console& con, bool random_colours) {
  std::array<std::string, title_art::kLogoRowCount> rows;
  for (int r = 0; r < title_art::kLogoRowCount; ++r) {
    rows[r] = platform::utf8_to_cp437(title_art::logo_rows()[r]);
  }
  con.set_colour(colour::blue);
  // A diagonal sweep from the top-left to the bottom-right corner, one cell
  // at a time, one diagonal per frame so that it takes about 0.6 s.
  for (int i = 1; i <= platform::kColumns + title_art::kLogoRowCount + 1; ++i) {
    con.wait_frame(kBuildInFrameSeconds);
    for (int j = 1; j <= std::min(i, title_art::kLogoRowCount); ++j) {
      const int column = i + 1 - j;
      const std::string& row = rows[j - 1];
      if (column > static_cast<int>(row.size())) continue;
      if (j <= title_art::kBoxLetterRows) {
        con.set_colour(random_colours ? random_int(con, 15, 1) : colour::blue);
      } else {
        con.set_colour(colour::blue);
      }
      con.locate(j, column);
      con.print_code(static_cast<std::uint8_t>(row[column - 1]));
    }
  }
}

void show_title_screen(Plauder& p) {
  platform::Console& con = p.con;
  p.title.title_mode = random_int(con, 3, 1);
  const int fact = random_int(con, 40, 1);
  const title_art::Fact& chosen = title_art::kFacts[fact - 1];
  p.title.fact_line_1 = chosen.line_1;
  p.title.fact_line_2 = chosen.line_2;
  print_fact(p);
  con.reset_text_window();

  build_in_logo(p.con, p.title.title_mode == 1);
  con.flush_keys();
  animate_logo_until_key(p);
  show_final_logo_colours(p);
  wipe_bars(con);

  const std::string web_line = pick_web_line(con);
  show_web_line(con, web_line, colour::dark_grey);
  con.set_colour(colour::cyan, colour::blue);
  draw(con, title_art::kFace);
  scroll_in_banner(con);
  show_title_colours(con, web_line);
  grin_and_talk(p.con);
  clear_middle(con);
}

}  // namespace plauder
