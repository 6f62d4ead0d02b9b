// The same screen as minimal_console_program through ncurses, for the
// start-up benchmark: one screen of text in colour, then q ends.
#include <curses.h>

#include <clocale>
#include <string>

int main() {
  std::setlocale(LC_ALL, "");
  initscr();
  cbreak();
  noecho();
  curs_set(0);
  start_color();
  init_pair(1, COLOR_WHITE, COLOR_BLUE);
  init_pair(2, COLOR_YELLOW, COLOR_BLACK);
  attron(COLOR_PAIR(1) | A_BOLD);
  for (int row = 0; row < 24; ++row) {
    const std::string text = "Zeile " + std::to_string(row + 1) + ": Der schnelle braune Fuchs springt.";
    mvaddstr(row, 0, text.c_str());
    clrtoeol();
  }
  attrset(COLOR_PAIR(2) | A_BOLD);
  mvaddstr(24, 0, "#FERTIG#");
  refresh();
  while (getch() != 'q') {
  }
  endwin();
  return 0;
}
