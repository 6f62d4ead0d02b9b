/*
 * Hands the terminal's console to the gag program, whose run() never returns.
 */
#include "auftakt.h"
#include "terminal.h"

int main() {
  return platform::run_in_terminal([](platform::Console& console) { auftakt::run(console); });
}
