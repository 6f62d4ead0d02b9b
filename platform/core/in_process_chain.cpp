/*
 * Runs programs one after another in a single process. Ending or handing over is a thrown
 * ProgramExit, which unwinds the running program back to the loop in run; that loop starts the
 * program it names or stops. Screen and unread keys cross over in the inherited members, stored
 * before the throw and handed out once.
 */
#include "in_process_chain.h"

#include <algorithm>
#include <exception>

namespace platform {

const ProgramEntry* InProcessChain::find(std::string_view name) const {
  const auto entry = std::find_if(programs_.begin(), programs_.end(),
                                  [name](const ProgramEntry& program) { return program.name == name; });
  return entry == programs_.end() ? nullptr : &*entry;
}

std::string InProcessChain::run(Device& device, const std::function<void(std::string_view)>& started) {
  std::string message;
  std::string next = programs_.empty() ? std::string() : std::string(programs_.front().name);
  while (!next.empty()) {
    const std::string name = next;
    // Cleared before the program runs, so a fault, which sets no successor, ends the loop.
    next.clear();
    if (started) started(name);
    try {
      // Unwinding destroys this Console before a handler runs, so the next program's never
      // overlaps it.
      Console console(device);
      find(name)->run(console);
      // A program that simply returns ends like end_program.
      console.end_program();
    } catch (const ProgramExit& exit) {
      next = exit.next;
      if (!exit.message.empty()) message = name + ": " + exit.message;
    } catch (const std::exception& fault) {
      message = name + ": " + fault.what();
    }
  }
  return message;
}

bool InProcessChain::inherited(Screen& screen, KeyQueue& keys) {
  if (!has_inherited_) return false;
  screen = inherited_screen_;
  // Appended behind keys already queued, keeping typing order.
  keys.insert(keys.end(), inherited_keys_.begin(), inherited_keys_.end());
  inherited_keys_.clear();
  has_inherited_ = false;
  return true;
}

void InProcessChain::start_program(std::string_view name, const Screen& screen, KeyQueue keys) {
  // Thrown before anything is stored; run prefixes the caller's name, as in "first: Das Programm
  // nirgends wurde nicht gefunden."
  if (!find(name)) throw ProgramExit{{}, "Das Programm " + std::string(name) + " wurde nicht gefunden."};
  inherited_screen_ = screen;
  inherited_keys_ = std::move(keys);
  has_inherited_ = true;
  throw ProgramExit{std::string(name), {}};
}

void InProcessChain::end_program() { throw ProgramExit{{}, {}}; }

void InProcessChain::start_again_on(const Screen& screen) {
  inherited_screen_ = screen;
  // Keys left from an earlier run must not reach the new one.
  inherited_keys_.clear();
  has_inherited_ = true;
}

}  // namespace platform
