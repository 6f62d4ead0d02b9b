// The reply groups: the common draw `pick`, the special-input groups and the
// keyword groups.
#pragma once

namespace plauder {

struct Plauder;

struct ReplyState {
  int empty_count = 0;
  bool format_gag_shown = false;
  int name_reply_count = 0;
  bool greeted = false;
};

}  // namespace plauder
