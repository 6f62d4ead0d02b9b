/*
 * Runs plauder as an executable of its own, on the terminal's console.
 */
#include "plauder.h"
#include "terminal.h"

int main() {
  return platform::run_in_terminal([](platform::Console& console) { plauder::run(console); });
}
