// The chat program: Mister Quobble's title screen, name prompt, chat,
// advertisement breaks and closing screen.
//
// All state of one run lives in a Plauder; each part of the program keeps
// its own piece of it (see the headers included below) and its operations are
// free functions on the whole.
#pragma once

#include "ad_break.h"
#include "chat_loop.h"
#include "end_sequence.h"
#include "line_editor.h"
#include "opening.h"
#include "reply_groups.h"
#include "title_screen.h"
#include "colours.h"
#include "console.h"

namespace plauder {

// The chat's colours, all on black: Mister Quobble's replies, and the user's
// prompt and typing.
inline constexpr int kReplyColour = platform::colour::light_cyan;
inline constexpr int kInputColour = platform::colour::light_blue;

struct Plauder {
  explicit Plauder(platform::Console& console) : con(console) {}

  platform::Console& con;
  ChatState chat;      // opening.h: the user's name and the chat clock
  TitleState title;    // title_screen.h: the fact of the title screen
  ReplyState replies;  // reply_groups.h: the draws and counters of the replies
  AdState ads;         // ad_break.h: the advertisement break
};

// The whole program: start_chat on a fresh Plauder. Does not return.
[[noreturn]] void run(platform::Console& console);

}  // namespace plauder
