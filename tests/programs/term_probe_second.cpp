// Second of the pair: started by term_probe_first, it clears nothing, shows
// what its cell model holds of the picture it inherited, and the codes of the
// keys it reads. Key e ends with the cursor at row 15, column 1.
#include <string>

#include "console.h"
#include "terminal.h"
#include "text.h"

namespace {

std::string key_code(const std::string& key) {
  if (key.size() == 1) return std::to_string(static_cast<unsigned char>(key[0]));
  std::string cp437 = platform::utf8_to_cp437(key);
  return cp437.empty() ? "?" : std::to_string(static_cast<unsigned char>(cp437[0]));
}

void run(platform::Console& con) {
  con.set_text_mode();
  std::string seen;
  for (int column = 1; column <= 7; ++column) {
    seen += platform::cp437_to_utf8(static_cast<std::uint8_t>(con.char_at(2, column)));
  }
  con.set_colour(10, 0);
  con.locate(20, 1);
  std::string line = "zweites sieht: ";
  line += seen;
  line += " attr ";
  line += std::to_string(con.attr_at(1, 1));
  con.print_text(line);
  std::string codes;
  for (;;) {
    std::string key = con.wait_key();
    codes += ' ';
    codes += key_code(key);
    con.locate(21, 1);
    std::string shown = "zweites Tasten:";
    shown += codes;
    con.print_text(shown);
    if (key == "e") {
      con.locate(15, 1);
      con.end_program();
    }
  }
}

}  // namespace

int main() { return platform::run_in_terminal(run); }
