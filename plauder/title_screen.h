// The title screen with its fact and tip and the animated logo.
#pragma once

#include <string>

#include "console.h"

namespace plauder {

struct Plauder;

struct TitleState {
  std::string fact_line_1;
  std::string fact_line_2;
  int title_mode = 0;
};

void show_title_screen(Plauder& p);
// Draws the logo in a diagonal sweep; with random_colours the cells of the
// box letters each get a random colour 1-15, else everything is blue.
void build_in_logo(platform::Console& con, bool random_colours);

}  // namespace plauder
