// The opening of the chat: title screen, name prompt, greeting, chat clock.
#pragma once

#include <string>

#include "console.h"

namespace plauder {

struct Plauder;

struct ChatState {
  std::string user_name;   // as typed, blanks removed at both ends
  std::string first_name;  // before the first blank (or all of user_name)
  std::string last_name;   // after the first blank (or all of user_name)
  double chat_start_time = 0;  // elapsed_seconds() when the greeting stood
  double chat_time_limit = 0;  // 30, 40, ... 80 seconds
};

// The whole opening; continues into chat_loop and does not return.
[[noreturn]] void start_chat(Plauder& p);

// The palette fade with melody that the name KLAVIO starts.
void fade_with_melody(platform::Console& con);

}  // namespace plauder
