/*
 * Builds the state of one run and starts the chat.
 */
#include "plauder.h"

namespace plauder {

void run(platform::Console& console) {
  Plauder p(console);
  start_chat(p);
}

}  // namespace plauder
