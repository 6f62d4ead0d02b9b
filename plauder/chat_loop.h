// The chat loop: read a line, classify it, answer from one reply group.
#pragma once

#include <string>
#include <string_view>

namespace plauder {

struct Plauder;

// The reply group that answers a chat line.
enum class ReplyGroup {
  where,
  can_what,
  can,
  name,
  you_are,
  identity,
  goodbye,
  topic,
  age,
  quit,
  computer,
  sex_question,
  sex_remark,
  no,
  yes,
  empty,
  weather,
  greeting,
  how_are_you,
  would_you,
  want,
  i_am,
  one_word,
  advert,
  should_i,
  version,
  author,
  fallback,
};

// The group for a normalised chat line (upper-cased a-z, trimmed): the first
// row of the ordered keyword table that matches.
ReplyGroup classify(std::string_view chat_line);

// The chat line as the tests compare it: a-z upper-cased, blanks trimmed.
std::string normalise_line(std::string_view typed);

[[noreturn]] void chat_loop(Plauder& p);
// One turn: reads a line and answers it (or says goodbye when time is up).
void chat_turn(Plauder& p);
// Runs the group that classify chose for `chat_line`.
void answer(Plauder& p, ReplyGroup group, const std::string& chat_line);
[[noreturn]] void time_out_farewell(Plauder& p);
void quit_dialog(Plauder& p);
void stay_reply(Plauder& p);

}  // namespace plauder
