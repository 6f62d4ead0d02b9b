// The reply groups: the common draw `pick`, the special-input groups and the
// keyword groups.
#pragma once

#include <string>
#include <string_view>

#include "console.h"

namespace plauder {

struct Plauder;

// The number of each group's previous reply (0 before its first), so that no
// group says the same thing twice in a row.
struct LastChoices {
  int empty = 0;
  int yes = 0;
  int no = 0;
  int one_word_or_goodbye = 0;  // one_word_group and goodbye_group
  int fallback = 0;             // the question and the statement replies
  int where = 0;
  int name = 0;
  int identity = 0;
  int topic = 0;
  int age = 0;
  int computer = 0;
  int sex_question = 0;
  int sex_remark = 0;
  int greeting = 0;
  int how_are_you = 0;
  int would_you = 0;
  int i_am = 0;
  int can = 0;
  int can_what = 0;
  int advert = 0;
  int should_i = 0;
  int version = 0;
  int author = 0;
};

struct ReplyState {
  LastChoices last;
  int empty_count = 0;
  bool format_gag_shown = false;
  int name_reply_count = 0;
  bool greeted = false;
};

// A random reply 1..n that differs from `last_choice`, which it then becomes.
int pick(platform::Console& con, int& last_choice, int n);
// A random reply 1..n with no repeat rule.
int free_draw(platform::Console& con, int n);
// Prints a reply, one print_line per line ("\n" separates them).
void print_reply(platform::Console& con, std::string_view reply);

// The groups that answer a line by its form.
void empty_group(Plauder& p);
void yes_group(Plauder& p);
void no_group(Plauder& p);
void one_word_group(Plauder& p, const std::string& chat_line);
void weather_reply(Plauder& p);
void fallback_group(Plauder& p, const std::string& chat_line);

}  // namespace plauder
