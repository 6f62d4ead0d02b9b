// First of a pair of small programs that exercise the real terminal face:
// draws glyphs, colours and a blinking cell, then shows the codes of the keys
// it reads. Keys: p changes the palette, b beeps, x starts term_probe_second,
// m starts a program that does not exist, f plays a faulty Music string,
// ! crashes (abort), c shows the program's clock, v draws without end,
// w drops keys, flushing all that wait at each one it reads, until it reads
// a ~; s sleeps two seconds in a clock loop without reading keys and shows
// what the sleep cost; o opens a file in the home folder as a library may,
// without close-on-exec, and keeps it open; e ends with the cursor at row 15,
// column 1.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "console.h"
#include "terminal.h"
#include "text.h"

namespace {

struct Text {
  int row, column, foreground, background;
  const char* text;
};

constexpr Text kPicture[] = {
    {1, 1, 15, 1, "╔═╗║╚╝┌─┐│└┘├┤╠╣"},
    {2, 1, 14, 0, "█▀▄░▒▓■"},
    {2, 10, 7, 0, "äöüÄÖÜß"},
    {4, 1, 4, 0, "RR"},        // red: recoloured by the palette change
    {4, 4, 6, 0, "BB"},        // brown
    {4, 7, 0, 4, "rr"},        // black on red
    {5, 1, 16 + 14, 1, "*"},   // yellow on blue, blinking
    {7, 1, 7, 0, "bereit"},
};

std::string key_code(const std::string& key) {
  if (key.size() == 1) return std::to_string(static_cast<unsigned char>(key[0]));
  std::string cp437 = platform::utf8_to_cp437(key);
  return cp437.empty() ? "?" : std::to_string(static_cast<unsigned char>(cp437[0]));
}

void show_keys(platform::Console& con, const std::string& codes) {
  con.set_colour(7, 0);
  con.locate(10, 1);
  std::string shown = "Tasten:";
  shown += codes;
  if (shown.size() > 79) shown = shown.substr(shown.size() - 79);
  con.print_text(shown + std::string(80 - shown.size() - 1, ' '));
}

void show_line(platform::Console& con, int row, const std::string& text) {
  con.set_colour(7, 0);
  con.locate(row, 1);
  con.print_text(text + std::string(79 - text.size(), ' '));
}

// Draws rows 12-24 over and over: output that never ends.
[[noreturn]] void draw_without_end(platform::Console& con) {
  for (int round = 0;; ++round) {
    for (int row = 12; row <= 24; ++row) show_line(con, row, std::string(79, 'a' + round % 26));
  }
}

// Drops keys until a ~ comes: each key read flushes all that wait behind
// it (the marker too, if it waits among them).
void drop_keys_until_marker(platform::Console& con) {
  for (;;) {
    const std::string key = con.poll_key();
    if (key == "~") break;
    if (!key.empty()) con.flush_keys();
  }
  show_line(con, 12, "ruhig");
}

double clock_seconds(clockid_t clock) {
  timespec now{};
  ::clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Two seconds of a loop that only reads the clock, keys left waiting; then
// the wall time it took and the processor time of this thread meanwhile.
void sleep_by_clock(platform::Console& con) {
  const double wall = clock_seconds(CLOCK_MONOTONIC);
  const double cpu = clock_seconds(CLOCK_THREAD_CPUTIME_ID);
  const double start = con.elapsed_seconds();
  while (con.elapsed_seconds() - start < 2) {
  }
  char shown[64];
  std::snprintf(shown, sizeof shown, "Schlaf %.3f s, CPU %.3f s",
                clock_seconds(CLOCK_MONOTONIC) - wall, clock_seconds(CLOCK_THREAD_CPUTIME_ID) - cpu);
  show_line(con, 13, shown);
}

void run(platform::Console& con) {
  const double start = con.elapsed_seconds();
  con.set_text_mode();
  con.set_colour(7, 0);
  con.clear_screen();
  for (const Text& text : kPicture) {
    con.set_colour(text.foreground, text.background);
    con.locate(text.row, text.column);
    con.print_text(text.text);
  }
  std::string codes;
  for (;;) {
    std::string key = con.wait_key();
    codes += ' ';
    codes += key_code(key);
    show_keys(con, codes);
    if (key == "p") con.set_palette(4, 63);
    if (key == "b") con.beep();
    if (key == "x") con.start_program("term_probe_second");
    if (key == "m") con.start_program("term_probe_missing");
    if (key == "f") con.play_music("T999");
    if (key == "!") std::abort();
    if (key == "c") {
      char shown[32];
      std::snprintf(shown, sizeof shown, "Zeit: %.1f", con.elapsed_seconds() - start);
      show_line(con, 11, shown);
    }
    if (key == "v") draw_without_end(con);
    if (key == "w") drop_keys_until_marker(con);
    if (key == "s") sleep_by_clock(con);
    if (key == "o") {
      const char* home = std::getenv("HOME");
      std::fopen((std::string(home ? home : "/tmp") + "/offen").c_str(), "w");
    }
    if (key == "e") {
      con.locate(15, 1);
      con.end_program();
    }
  }
}

}  // namespace

int main() { return platform::run_in_terminal(run); }
