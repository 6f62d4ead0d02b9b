// Turns the bytes a terminal sends for key presses into console key codes.
//
// Printable UTF-8 becomes its code page 437 code (characters code page 437
// lacks, and the glyphs it shows for control codes, are dropped), Enter (CR
// or LF) 13, Backspace (8 or 127) 8, and the cursor and editing keys and
// F1-F12, in their xterm, VT220, rxvt and Linux console forms (CSI and SS3,
// with or without modifiers), a 0 byte followed by the PC scan code: the
// named keys as the table of PC keys (pc_keys.h) lists them.
// Alt+key (Esc and the key within the timeout) is an extended key with the
// PC's Alt scan code, which the editors ignore.
// Unknown sequences, terminal replies (control sequences of any length, and
// OSC, DCS, APC, PM and SOS strings, however they are split over reads) and
// invalid UTF-8 are dropped whole. A lone Esc is told apart from the start of
// a sequence by time: an Esc with nothing after it becomes the Esc key once
// kEscapeTimeoutUs have passed without more bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "device.h"

namespace platform {

class KeyDecoder {
 public:
  static constexpr std::int64_t kEscapeTimeoutUs = 50'000;
  // A string (OSC, DCS ...) whose terminator does not come within this time
  // after its last byte is taken as cut off, and what follows is keys again.
  static constexpr std::int64_t kStringTimeoutUs = 250'000;
  // Longest sequence kept while waiting for its end; the rest of a longer
  // one is skipped without being kept.
  static constexpr std::size_t kMaxSequenceLength = 32;

  // Decodes `bytes` that arrived at `now_us`; complete keys go to `keys`.
  // An unfinished sequence or character waits for more bytes.
  void feed(std::string_view bytes, std::int64_t now_us, KeyQueue& keys);

  // Gives up waiting for the rest of an unfinished sequence once the timeout
  // has passed: a lone Esc becomes the Esc key, anything else is dropped.
  void expire(std::int64_t now_us, KeyQueue& keys);

  // When expire has something to do; kForever when nothing is unfinished.
  // Expiring at that time leaves nothing unfinished.
  std::int64_t deadline_us() const;

  // Bytes read but not decoded yet (an unfinished sequence), and a way to
  // take them over from a previous program of the chain.
  const std::string& pending() const { return pending_; }
  void restore_pending(std::string_view bytes, std::int64_t now_us);

 private:
  // What is being skipped: the rest of an overlong control sequence, or the
  // body of a string up to its terminator.
  enum class Skip { none, control_sequence, string };

  // Decodes from the front of pending_ while complete keys are there.
  void decode(KeyQueue& keys, bool final);
  // Skips from the front of `s`; returns how many bytes were used up.
  std::size_t skip(std::string_view s, bool final);

  std::string pending_;
  Skip skip_ = Skip::none;
  std::int64_t pending_since_us_ = 0;
  bool after_cr_ = false;  // the last key was a CR: a LF right after it is no key
};

}  // namespace platform
