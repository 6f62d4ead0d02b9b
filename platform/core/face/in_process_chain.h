// The chain of programs inside one process, for a face that runs them all
// there (the web page does): start_program leaves the running program for
// the next one on the same device, which inherits the screen and the keys
// not read, as the next process does on the terminal.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "console.h"
#include "device.h"

namespace platform {

// One program of the system as a composition root lists it: the name that
// start_program asks for, and its entry point.
struct ProgramEntry {
  std::string_view name;
  void (*run)(Console& console);
};

// Thrown by the chain's start_program and end_program to leave the running
// program: the next program's name, or empty at the end (with a message
// when the system stopped for a fault).
struct ProgramExit {
  std::string next;
  std::string message;
};

class InProcessChain {
 public:
  // `programs` outlives the chain; its first entry starts each run.
  explicit InProcessChain(std::span<const ProgramEntry> programs) : programs_(programs) {}

  // Runs the programs on `device` from the first until one ends the system;
  // `started` hears each name as its program starts. Returns the message the
  // system stopped with: empty after end_program, else "<program>: <why>".
  std::string run(Device& device, const std::function<void(std::string_view)>& started = {});

  // The device's inherited: what the previous program left, taken once.
  bool inherited(Screen& screen, KeyQueue& keys);
  // The device's start_program, once the face has shown `screen`, stopped
  // the sound and added the keys typed since to `keys`.
  [[noreturn]] void start_program(std::string_view name, const Screen& screen, KeyQueue keys);
  // The device's end_program, once the face has shown the screen and stopped
  // the sound.
  [[noreturn]] static void end_program();

  // The next run's first program starts on `screen`, with no keys (a new
  // start after the end).
  void start_again_on(const Screen& screen);

 private:
  const ProgramEntry* find(std::string_view name) const;

  std::span<const ProgramEntry> programs_;
  bool has_inherited_ = false;
  Screen inherited_screen_;
  KeyQueue inherited_keys_;
};

}  // namespace platform
