// Reading the chat of the real program off a pseudo-terminal's screen: the
// prompt, the answered lines, the quit dialog and the closing screen.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "pty_terminal.h"

namespace tests {

// The rows of the chat window.
inline constexpr int kChatTop = 2, kChatBottom = 20;

// The lowest row of the chat window that starts with `text`.
std::optional<int> last_row_starting(const PtyTerminal& t, std::string_view text);

// A prompt waiting for a line: nothing after it but the input cursor.
bool is_empty_prompt(const std::string& row);

// The line echoed after the prompt, and below it a new empty prompt.
bool answered(const PtyTerminal& t, std::string_view line);

// Types `key` at the title (its animation runs until a key) once a second
// or so, at most `attempts` times, until the name prompt shows; true once it
// does.
bool reach_name_prompt(PtyTerminal& term, int attempts, std::string_view key = " ");

// The closing screen's monitor picture with its words and version line.
bool closing_screen(const PtyTerminal& t);

// What the quit dialog did with the line `line`.
enum class Dialog { pending, yes_no, no_only, not_yet, closed };
Dialog dialog_after(const PtyTerminal& t, std::string_view line);

// Types "ende 1", "ende 2", ... (at most `attempts` lines) until the quit
// dialog asks its yes/no question, and answers J. Each "[N]ee" question is
// answered N. Returns yes_no once J was sent; closed when the closing screen
// came first; not_yet when no try asked; pending when the screen did not
// change as expected within `timeout`.
Dialog quit_through_dialog(PtyTerminal& term, int attempts,
                           std::chrono::milliseconds timeout = kDefaultTimeout);

}  // namespace tests
