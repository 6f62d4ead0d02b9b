// The smallest program on the console for the start-up benchmark: one
// screen of text in colour, then it waits for keys. x hands over to a fresh
// copy of itself (which shows that it is the second), q ends.
#include <string>

#include "console.h"
#include "terminal.h"

namespace {

constexpr char kName[] = "minimal_console_program";

void run(platform::Console& con) {
  const bool second = con.char_at(25, 1) == '#';
  con.set_text_mode();
  con.set_colour(15, 1);
  con.clear_screen();
  for (int row = 1; row <= 24; ++row) {
    con.locate(row, 1);
    con.print_text("Zeile " + std::to_string(row) + ": Der schnelle braune Fuchs springt.");
  }
  con.set_colour(14, 0);
  con.locate(25, 1);
  con.print_text(second ? "#ZWEITE#" : "#FERTIG#");
  for (;;) {
    const std::string key = con.wait_key();
    if (key == "x") con.start_program(kName);
    if (key == "q") con.end_program();
  }
}

}  // namespace

int main() { return platform::run_in_terminal(run); }
