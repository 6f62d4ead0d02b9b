#include "terminal_key_decoder.h"

#include <charconv>
#include <string_view>

#include "console.h"
#include "pc_keys.h"
#include "terminal_sequences.h"
#include "text.h"

namespace platform {

namespace {


// How the front of the buffer reads: a whole key (or a whole dropped
// sequence) of `length` bytes, or the start of one that needs more bytes.
// `starts_string`: the bytes open a string, whose body is skipped.
struct Step {
  bool complete;
  std::size_t length;
  bool starts_string = false;
};

constexpr Step incomplete() { return {false, 0}; }
constexpr Step consumed(std::size_t length) { return {true, length}; }
constexpr Step string_opened(std::size_t length) { return {true, length, true}; }

void push_extended(KeyQueue& keys, std::uint8_t scan_code) {
  keys.push_back(0);
  keys.push_back(scan_code);
}

void push_key(KeyQueue& keys, const PcKey& key) {
  if (key.code != 0) {
    keys.push_back(key.code);
  } else {
    push_extended(keys, key.scan_code);
  }
}

// Pushes the key of an unmodified sequence; false when there is none.
bool push_sequence_key(KeyQueue& keys, std::string_view sequence) {
  const PcKey* key = pc_key_by_sequence(sequence);
  if (key) push_key(keys, *key);
  return key != nullptr;
}

// The same for a sequence of three bytes.
bool push_sequence_key(KeyQueue& keys, char first, char second, char third) {
  const char sequence[] = {first, second, third};
  return push_sequence_key(keys, std::string_view(sequence, 3));
}

// Esc followed by one of these starts a string (OSC, DCS, APC, PM, SOS) once
// a third byte follows; alone, it is Alt with that key.
constexpr bool string_introducer(char c) {
  return c == ']' || c == 'P' || c == '_' || c == '^' || c == 'X';
}

// Esc and the byte after it, read as Alt with the key of that byte.
Step alt_key(std::string_view s, KeyQueue& keys) {
  auto c = static_cast<unsigned char>(s[1]);
  if (const PcAltKey* key = pc_alt_key_by_character(s[1])) {
    push_extended(keys, key->scan_code);
    return consumed(2);
  }
  // Alt with a key the PC gives no Alt code for types the key itself;
  // Ctrl+Alt+key gives nothing.
  if (c < 0x20) return consumed(2);
  return consumed(1);
}

// CSI: parameter bytes 0x30-0x3F, intermediate bytes 0x20-0x2F, a final byte
// 0x40-0x7E. Replies and private sequences (markers < = > ?) are dropped.
Step csi(std::string_view s, KeyQueue& keys) {
  if (s.size() < 3) return incomplete();
  if (s[2] == '[') {
    // The Linux console's F1-F5: CSI [ A .. CSI [ E.
    if (s.size() < 4) return incomplete();
    if (s[3] < 0x40 || s[3] > 0x7E) return consumed(3);
    push_sequence_key(keys, s.substr(0, 4));
    return consumed(4);
  }
  std::size_t i = 2;
  bool private_marker = s[2] >= '<' && s[2] <= '?';
  int first = -1;  // first numeric parameter
  bool intermediate = false;
  for (; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c >= '0' && c <= '9' && !intermediate) {
      if (first < 0) first = 0;
      if (first < 1000) first = first * 10 + (c - '0');
    } else if (c == ';' && !intermediate) {
      if (first < 0) first = 1;  // an empty first parameter means 1
      // Only the first parameter names the key; the rest are modifiers.
      for (++i; i < s.size() && s[i] >= 0x30 && s[i] <= 0x3F; ++i) {
      }
      --i;
    } else if (c >= 0x30 && c <= 0x3F) {
      private_marker = true;
    } else if (c >= 0x20 && c <= 0x2F) {
      intermediate = true;
    } else if (c >= 0x40 && c <= 0x7E) {
      break;
    } else {
      // A broken sequence: drop what came so far, decode the rest afresh.
      return consumed(i);
    }
  }
  if (i == s.size()) return incomplete();
  char final = s[i];
  // Overlong sequences are dropped whole, as they are when split over reads.
  if (i + 1 > KeyDecoder::kMaxSequenceLength) return consumed(i + 1);
  if (!private_marker && !intermediate) {
    // Read as the unmodified sequence: the parameters after the first are
    // modifiers. CSI number ~ keys by the number; a letter key with
    // modifiers comes as CSI 1;m letter, the letter's SS3 form first
    // (CSI 1;5P is Ctrl+F1, CSI P alone st's Delete).
    if (final == '~' && first >= 0) {
      // The number has at most four digits: it stops growing past 1000.
      char sequence[8] = {kEsc, '['};
      char* end = std::to_chars(sequence + 2, sequence + 7, first).ptr;
      *end++ = '~';
      push_sequence_key(keys, std::string_view(sequence, static_cast<std::size_t>(end - sequence)));
    } else if (first < 0) {
      push_sequence_key(keys, kEsc, '[', final);
    } else if (first == 1 && !push_sequence_key(keys, kEsc, 'O', final)) {
      push_sequence_key(keys, kEsc, '[', final);
    }
  }
  return consumed(i + 1);
}

// SS3: ESC O, optional modifier digits, one final byte.
Step ss3(std::string_view s, KeyQueue& keys) {
  std::size_t i = 2;
  bool modifiers_only = true;  // digits and ';', as old xterms send modifiers
  for (; i < s.size() && s[i] >= 0x20 && s[i] <= 0x3F; ++i) {
    if (!((s[i] >= '0' && s[i] <= '9') || s[i] == ';')) modifiers_only = false;
  }
  if (i == s.size()) return incomplete();
  char final = s[i];
  if (final < 0x40 || final > 0x7E) return consumed(i);
  if (i + 1 > KeyDecoder::kMaxSequenceLength || !modifiers_only) return consumed(i + 1);
  // Named keys (keypad Enter among them), else the keypad's characters.
  if (!push_sequence_key(keys, kEsc, 'O', final) && final >= 'j' && final <= 'y') {
    // The keypad in application mode: * + , - . / and the digits.
    static constexpr std::string_view kKeypad = "*+,-./0123456789";
    keys.push_back(static_cast<std::uint8_t>(kKeypad[static_cast<std::size_t>(final - 'j')]));
  }
  return consumed(i + 1);
}

// One UTF-8 character (the lead byte is >= 0x80).
Step utf8_character(std::string_view s, KeyQueue& keys) {
  const Utf8Char ch = first_utf8_char(s);
  if (ch.kind == Utf8Char::Kind::incomplete) return incomplete();
  if (ch.kind == Utf8Char::Kind::invalid) return consumed(ch.length);
  // Glyphs of codes below 32 and of 127 (♪ ← ◘ ⌂ ...) cannot be told from the
  // control keys of those codes (Enter, Esc, Backspace, Delete ...): typed or
  // pasted, they are dropped.
  if (auto cp437 = unicode_to_cp437(ch.code); cp437 && *cp437 >= 32 && *cp437 != 127) {
    keys.push_back(*cp437);
  }
  return consumed(ch.length);
}

// Esc Esc and what follows.
Step double_escape(std::string_view s, KeyQueue& keys) {
  if (s.size() == 2) return incomplete();
  // Alt with a cursor or function key as rxvt sends it: the key, as with the
  // modifiers of other terminals.
  if (s[2] == '[' || s[2] == 'O') return consumed(1);
  // Two Escs at once: the first is the Esc key.
  keys.push_back(key::escape);
  return consumed(1);
}

// Esc and what follows it: a sequence, the start of a string, or Alt with a
// key.
Step escape(std::string_view s, KeyQueue& keys) {
  if (s.size() == 1) return incomplete();
  if (s[1] == '[') return csi(s, keys);
  if (s[1] == 'O') return ss3(s, keys);
  if (s[1] == kEsc) return double_escape(s, keys);
  if (string_introducer(s[1])) {
    if (s.size() == 2) return incomplete();
    return string_opened(2);
  }
  return alt_key(s, keys);
}

// One byte below 0x80 but Esc: a control key or a printable character.
// `after_cr`: the key before it was a CR.
Step single_byte(std::string_view s, bool after_cr, KeyQueue& keys) {
  auto c = static_cast<unsigned char>(s[0]);
  if (c == '\n' && after_cr) {
    // CR LF (a pasted Windows line end) is one Enter.
  } else if ((c < 0x20 || c == 0x7F) && push_sequence_key(keys, s.substr(0, 1))) {
    // Enter, Backspace, Tab: named keys
  } else if (c != 0) {
    keys.push_back(c);  // printable ASCII, and Ctrl+letter as on a PC
  }
  return consumed(1);
}

// The key at the front of `s`, which is not empty.
Step next_key(std::string_view s, bool after_cr, KeyQueue& keys) {
  auto c = static_cast<unsigned char>(s[0]);
  if (c == kEsc) return escape(s, keys);
  if (c >= 0x80) return utf8_character(s, keys);
  return single_byte(s, after_cr, keys);
}

// Waited long enough for the rest of `s`: a lone Esc is the Esc key, Esc and
// one more byte are Alt with that key; anything else unfinished is dropped.
// Returns how many bytes were used up.
std::size_t give_up_waiting(std::string_view s, KeyQueue& keys) {
  if (s[0] == kEsc && (s.size() == 1 || s[1] == kEsc)) {
    keys.push_back(key::escape);
    return 1;
  }
  if (s[0] == kEsc && s.size() == 2) return alt_key(s, keys).length;
  return s.size();
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::int64_t now_us, KeyQueue& keys) {
  if (bytes.empty()) return;
  pending_.append(bytes);
  decode(keys, false);
  // Whatever is left waits for its rest from now on.
  pending_since_us_ = now_us;
}

void KeyDecoder::expire(std::int64_t now_us, KeyQueue& keys) {
  if (deadline_us() != kForever && now_us >= deadline_us()) decode(keys, true);
}

std::int64_t KeyDecoder::deadline_us() const {
  if (skip_ == Skip::string) return pending_since_us_ + kStringTimeoutUs;
  if (skip_ != Skip::none || !pending_.empty()) return pending_since_us_ + kEscapeTimeoutUs;
  return kForever;
}

void KeyDecoder::restore_pending(std::string_view bytes, std::int64_t now_us) {
  pending_.assign(bytes.substr(0, kMaxSequenceLength));
  skip_ = Skip::none;
  pending_since_us_ = now_us;
}

std::size_t KeyDecoder::skip(std::string_view s, bool final) {
  std::size_t i = 0;
  if (skip_ == Skip::control_sequence) {
    // Parameter and intermediate bytes up to the final byte; anything else
    // breaks the sequence off and is decoded afresh.
    for (; i < s.size(); ++i) {
      auto c = static_cast<unsigned char>(s[i]);
      if (c >= 0x20 && c <= 0x3F) continue;
      skip_ = Skip::none;
      return c >= 0x40 && c <= 0x7E ? i + 1 : i;
    }
    if (final) skip_ = Skip::none;
    return i;
  }
  // A string ends with ST (Esc \\) or BEL, and is cancelled by CAN or SUB;
  // an Esc with anything else ends it and starts a new sequence.
  for (; i < s.size(); ++i) {
    auto c = static_cast<unsigned char>(s[i]);
    if (c == 0x07 || c == 0x18 || c == 0x1A) {
      skip_ = Skip::none;
      return i + 1;
    }
    if (c != kEsc) continue;
    if (i + 1 == s.size()) {
      if (!final) return i;  // wait for the byte after the Esc
      skip_ = Skip::none;
      return i + 1;  // a cut-off reply: drop it all
    }
    skip_ = Skip::none;
    return s[i + 1] == '\\' ? i + 2 : i;
  }
  if (final) skip_ = Skip::none;
  return i;
}

void KeyDecoder::decode(KeyQueue& keys, bool final) {
  std::size_t at = 0;
  while (at < pending_.size()) {
    std::string_view s = std::string_view(pending_).substr(at);
    if (skip_ != Skip::none) {
      std::size_t used = skip(s, final);
      at += used;
      if (used == 0 && skip_ != Skip::none) break;  // waits for more bytes
      continue;
    }
    const Step step = next_key(s, after_cr_, keys);
    if (step.complete) {
      if (step.starts_string) skip_ = Skip::string;
      after_cr_ = step.length == 1 && s[0] == '\r';
      at += step.length;
      continue;
    }
    if (!final) {
      if (s.size() < kMaxSequenceLength) break;
      // Too long to keep: skip the rest of it as it comes.
      skip_ = Skip::control_sequence;
      after_cr_ = false;
      at += s.size();
      continue;
    }
    after_cr_ = false;
    at += give_up_waiting(s, keys);
  }
  if (final) skip_ = Skip::none;
  pending_.erase(0, at);
}

}  // namespace platform
