#include "terminal_modes.h"

#include "terminal_sequences.h"

namespace platform {

namespace {

constexpr std::size_t kNoEnd = std::string_view::npos;

bool in_range(char c, int low, int high) {
  const int value = static_cast<unsigned char>(c);
  return value >= low && value <= high;
}

// Where the escape sequence that begins at `start` ends (one past its last
// byte), or kNoEnd when `bytes` ends before it does.
std::size_t sequence_end(std::string_view bytes, std::size_t start) {
  std::size_t i = start + 1;
  if (i >= bytes.size()) return kNoEnd;
  const char kind = bytes[i++];
  if (kind == '[') {
    while (i < bytes.size() && in_range(bytes[i], 0x30, 0x3F)) ++i;  // parameters
    while (i < bytes.size() && in_range(bytes[i], 0x20, 0x2F)) ++i;  // intermediates
    if (i >= bytes.size()) return kNoEnd;
    return i + 1;  // the final byte (or whatever broke the sequence off)
  }
  if (kind == ']' || kind == 'P' || kind == 'X' || kind == '^' || kind == '_') {
    // The Linux console's palette sequences have a fixed length.
    if (kind == ']' && i < bytes.size() && bytes[i] == 'P') {
      return i + 8 <= bytes.size() ? i + 8 : kNoEnd;
    }
    if (kind == ']' && i < bytes.size() && bytes[i] == 'R') return i + 1;
    // A string, ended by BEL or by ESC backslash.
    for (; i < bytes.size(); ++i) {
      if (bytes[i] == '\a') return i + 1;
      if (bytes[i] == kEsc) return i + 1 < bytes.size() ? i + 2 : kNoEnd;
    }
    return kNoEnd;
  }
  i -= 1;
  while (i < bytes.size() && in_range(bytes[i], 0x20, 0x2F)) ++i;
  return i < bytes.size() ? i + 1 : kNoEnd;
}

char* put_text(char* at, std::string_view text) {
  for (char c : text) *at++ = c;
  return at;
}

// Async-signal-safe decimal digits.
char* put_number(char* at, int value) {
  char digits[12];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0 && count < 12);
  while (count > 0) *at++ = digits[--count];
  return at;
}

}  // namespace

termios raw_settings(const termios& original) {
  termios raw = original;
  raw.c_iflag &= ~kRawInputFlags;
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~kRawLocalFlags;
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  // Reads return at once with what is there; poll does the waiting.
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  return raw;
}

std::string cursor_to(int row, int column) {
  return std::string(term_seq::kCsi) + std::to_string(row) + ";" + std::to_string(column) + "H";
}

std::size_t leave_bytes(char* out, std::string_view cut_rest, int row, int column) {
  char* at = out;
  if (cut_rest.size() <= kMostCutRest) at = put_text(at, cut_rest);
  at = put_text(at, kLeaveBytes);
  *at++ = kEsc;
  *at++ = '[';
  at = put_number(at, row);
  *at++ = ';';
  at = put_number(at, column);
  *at++ = 'H';
  return static_cast<std::size_t>(at - out);
}

std::string_view rest_of_cut_sequence(std::string_view bytes, std::size_t written) {
  if (written == 0 || written >= bytes.size()) return {};
  // The longest sequence the face writes is far shorter than this.
  const std::size_t from = written > kMostCutRest ? written - kMostCutRest : 0;
  const std::size_t start = bytes.substr(from, written - from).rfind(kEsc);
  if (start != std::string_view::npos) {
    std::size_t end = sequence_end(bytes, from + start);
    if (end == kNoEnd) end = bytes.size();
    if (end > written) {
      std::string_view rest = bytes.substr(written, end - written);
      return rest.size() <= kMostCutRest ? rest : std::string_view{};
    }
  }
  // Inside a UTF-8 character: its continuation bytes.
  std::size_t end = written;
  while (end < bytes.size() && end - written < 3 && in_range(bytes[end], 0x80, 0xBF)) ++end;
  return bytes.substr(written, end - written);
}

}  // namespace platform
