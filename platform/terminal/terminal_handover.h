// What one program of the chain hands to the next when it starts it: the
// screen, the keys not read yet, input bytes read but not decoded yet, the
// terminal settings to restore at the very end, what the terminal shows and
// the colour depth and features it was found to take.
//
// The blob is versioned and checked strictly; a blob that fails any check is
// ignored as a whole, and the program then starts as the first of a chain.
#pragma once

#include <termios.h>

#include <optional>
#include <string>
#include <string_view>

#include "device.h"
#include "terminal_modes.h"
#include "terminal_renderer.h"

namespace platform {

struct Handover {
  Screen screen;
  KeyQueue keys;
  std::string pending_input;
  std::optional<termios> original_termios;
  std::optional<GlyphBuffer> front;  // what the terminal shows, if known
  std::optional<ColourMode> colour_mode;
  std::optional<TerminalFeatures> features;
};

// Limits of what a blob may carry: room for the keys of a long paste.
inline constexpr std::size_t kMaxHandoverKeys = 1024 * 1024;
inline constexpr std::size_t kMaxHandoverInput = 4096;

std::string encode_handover(const Handover& handover);
// The saved terminal settings come along only when they are a state a shell
// leaves its terminal in (line input, echo and signal keys on): a forged blob
// cannot make the end of the chain leave the terminal raw. Even then they
// only say what raw mode changed (settings_to_restore).
std::optional<Handover> decode_handover(std::string_view blob);

// Whether `settings` are what a shell leaves the terminal in for a program.
bool plausible_shell_settings(const termios& settings);

// The settings a program started by another one gives back at the very end:
// the terminal's `live` settings at its start (raw, as the previous program
// left them), with what raw mode changed put back. The input and local flags
// raw mode changes come from `saved` (the hand-over's settings, as the first
// program found them) when those are a cooked terminal's, else as a cooked
// terminal has them. Output processing comes back on; everything else (the
// other output flags, the control characters, the character size, parity
// and speeds) stays as the terminal has it, whatever a blob says.
termios settings_to_restore(const termios& live, const std::optional<termios>& saved);

// Name of the environment variable that carries the blob's file descriptor
// across exec.
inline constexpr const char* kHandoverVariable = "QUOBBLE_HANDOVER_FD";

// Puts `blob` into an anonymous memory file, sealed against every change,
// that stays open across exec, and returns its descriptor, or -1.
int write_handover_file(std::string_view blob);
// Takes the blob announced in the environment, if any: reads it, removes the
// variable and closes the descriptor. Empty when there is none or it is not
// a memory file sealed as write_handover_file seals it.
std::string take_handover_file();

}  // namespace platform
