/*
 * Turns a Handover into a flat byte blob and back, and carries that blob across exec in a sealed
 * memory file whose descriptor number travels in the environment. On the sending side
 * encode_handover builds the blob and write_handover_file stores it; on the receiving side
 * take_handover_file fetches the bytes and decode_handover turns them back. The payload has no
 * field tags, so the read_ functions must consume exactly what encode_handover appends, in the
 * same order. Decoding yields a complete Handover or nothing, except that implausible terminal
 * settings are dropped on their own.
 */
#include "terminal_handover.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

constexpr std::string_view kMagic = "QBHANDOV";
// Goes up with any change to the payload's layout: the decoder finds fields by position alone and
// would misread an older blob.
constexpr std::uint32_t kVersion = 3;
constexpr std::size_t kHeaderSize = 8 + 4 + 4 + 4;  // magic, version, length, checksum
// The 64 KiB beyond the keys is for the header and all other fields. A field added to the payload
// has to fit in it too, or a blob with a full key queue is refused.
constexpr std::size_t kMaxBlobSize = kMaxHandoverKeys + 64 * 1024;

std::uint32_t checksum(std::string_view bytes) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  // The bytes are taken as unsigned: a negative char would be sign-extended and flip the upper 24
  // bits of the hash as well.
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 16777619u;
  }
  return hash;
}

// Lowest byte first, as Reader::u32 expects: 0x01020304 goes out as 04 03 02 01.
void put32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Reads fields from the front of a blob; any read past the end fails the
// whole decode.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool ok() const { return ok_; }
  bool at_end() const { return bytes_.empty(); }
  // Failure sticks: after one read past the end, every later take returns an empty view and u8 and
  // u32 return 0. Callers can therefore read a run of fields and look at ok() once at the end. The
  // returned view points into the blob, which must outlive it.
  std::string_view take(std::size_t length) {
    if (!ok_ || length > bytes_.size()) {
      ok_ = false;
      return {};
    }
    std::string_view part = bytes_.substr(0, length);
    bytes_.remove_prefix(length);
    return part;
  }
  std::uint8_t u8() {
    auto part = take(1);
    return part.empty() ? 0 : static_cast<std::uint8_t>(part[0]);
  }
  std::uint32_t u32() {
    auto part = take(4);
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < part.size(); ++i) {
      value |= std::uint32_t{static_cast<unsigned char>(part[i])} << (8 * i);
    }
    return value;
  }
  void fail() { ok_ = false; }

 private:
  std::string_view bytes_;
  bool ok_ = true;
};

}  // namespace

std::string encode_handover(const Handover& handover) {
  std::string payload;
  for (const Cell& cell : handover.screen.cells) {
    payload += static_cast<char>(cell.ch);
    payload += static_cast<char>(cell.attr);
  }
  for (std::uint8_t entry : handover.screen.palette) payload += static_cast<char>(entry);
  // Keys past the limit are cut off the end here, because read_keys rejects the whole blob when
  // the count exceeds it. The pending input below is cut for the same reason.
  std::size_t key_count = std::min(handover.keys.size(), kMaxHandoverKeys);
  put32(payload, static_cast<std::uint32_t>(key_count));
  payload.append(handover.keys.begin(),
                 handover.keys.begin() + static_cast<std::ptrdiff_t>(key_count));
  std::string_view input = std::string_view(handover.pending_input).substr(0, kMaxHandoverInput);
  put32(payload, static_cast<std::uint32_t>(input.size()));
  payload += input;
  payload += static_cast<char>(handover.original_termios ? 1 : 0);
  if (handover.original_termios) {
    // The structure's size goes in front of its raw bytes, so that a program whose termios has
    // another size refuses the blob instead of misreading it.
    put32(payload, sizeof(termios));
    payload.append(reinterpret_cast<const char*>(&*handover.original_termios), sizeof(termios));
  }
  payload += static_cast<char>(handover.front ? 1 : 0);
  if (handover.front) {
    for (const Glyph& glyph : *handover.front) {
      put32(payload, static_cast<std::uint32_t>(glyph.ch));
      put32(payload, glyph.fg);
      put32(payload, glyph.bg);
    }
  }
  // 0: none, else the mode's number + 1.
  payload += static_cast<char>(
      handover.colour_mode ? static_cast<int>(*handover.colour_mode) + 1 : 0);
  // 0: none, else 1 + the features as bits.
  if (handover.features) {
    const TerminalFeatures& features = *handover.features;
    // Bit 0 is the erase feature, bits 1 and 2 hold the repeat number, and bits 3 to 5 are
    // scrolling, bold and cell shifting. Erase and scrolling with repeat number 0 give 1 + 8 = 9,
    // stored as 10. The added 1 keeps a terminal with no features (1) apart from features not
    // known (0).
    const int bits = (features.background_colour_erase ? 1 : 0) |
                     (static_cast<int>(features.repeat) << 1) | (features.scroll_up_down ? 8 : 0) |
                     (features.bright == BrightColours::bold ? 16 : 0) |
                     (features.shift_cells ? 32 : 0);
    payload += static_cast<char>(1 + bits);
  } else {
    payload += '\0';
  }
  std::string blob(kMagic);
  put32(blob, kVersion);
  put32(blob, static_cast<std::uint32_t>(payload.size()));
  put32(blob, checksum(payload));
  return blob + payload;
}

namespace {

// The payload of a blob whose header holds: the magic, this version, the
// payload's length and checksum.
std::optional<std::string_view> checked_payload(std::string_view blob) {
  // The lower bound also protects the substr calls below, which throw when the start lies past the
  // end.
  if (blob.size() < kHeaderSize || blob.size() > kMaxBlobSize) return std::nullopt;
  Reader header(blob.substr(0, kHeaderSize));
  if (header.take(kMagic.size()) != kMagic || header.u32() != kVersion) return std::nullopt;
  std::uint32_t length = header.u32();
  std::uint32_t sum = header.u32();
  std::string_view payload = blob.substr(kHeaderSize);
  // The length must match exactly, so both a truncated blob and one with a trailing byte are
  // refused.
  if (payload.size() != length || checksum(payload) != sum) return std::nullopt;
  return payload;
}

// Each part of the payload, in the order encode_handover writes them. A read
// past the end fails the reader; a value out of range fails the reader or
// returns false.

void read_screen(Reader& in, Screen& screen) {
  for (Cell& cell : screen.cells) {
    cell.ch = in.u8();
    cell.attr = in.u8();
  }
  for (std::uint8_t& entry : screen.palette) {
    entry = in.u8();
    // The loop runs on after a failure, but its remaining reads just give 0; decode_handover sees
    // the failed reader and discards the result.
    if (entry > 63) in.fail();
  }
}

bool read_keys(Reader& in, Handover& handover) {
  std::uint32_t key_count = in.u32();
  if (key_count > kMaxHandoverKeys) return false;
  std::string_view keys = in.take(key_count);
  handover.keys.assign(keys.begin(), keys.end());
  return true;
}

bool read_pending_input(Reader& in, Handover& handover) {
  std::uint32_t input_length = in.u32();
  if (input_length > kMaxHandoverInput) return false;
  handover.pending_input = std::string(in.take(input_length));
  return true;
}

bool read_original_termios(Reader& in, Handover& handover) {
  const std::uint8_t has_termios = in.u8();
  if (has_termios == 0) return true;
  if (has_termios != 1 || in.u32() != sizeof(termios)) return false;
  std::string_view bytes = in.take(sizeof(termios));
  // A failed take returns an empty view, so the size is checked before copying. The copy is needed
  // because the bytes sit at an arbitrary offset in the payload, perhaps not aligned for a
  // termios.
  if (bytes.size() == sizeof(termios)) {
    termios settings;
    std::memcpy(&settings, bytes.data(), sizeof settings);
    // Settings that fail this test are left out while the function still returns true: the screen,
    // keys and the rest remain usable, and settings_to_restore has a fallback for missing
    // settings.
    if (plausible_shell_settings(settings)) handover.original_termios = settings;
  }
  return true;
}

bool read_front(Reader& in, Handover& handover) {
  const std::uint8_t has_front = in.u8();
  if (has_front == 0) return true;
  if (has_front != 1) return false;
  GlyphBuffer front;
  for (Glyph& glyph : front) {
    std::uint32_t ch = in.u32();
    glyph.fg = in.u32();
    glyph.bg = in.u32();
    // Checked while still a plain number, before the cast to char32_t: 0x10FFFF is the last
    // Unicode code point, and colours have 24 bits.
    if (ch > 0x10FFFF || glyph.fg > 0xFFFFFF || glyph.bg > 0xFFFFFF) in.fail();
    glyph.ch = static_cast<char32_t>(ch);
  }
  handover.front = front;
  return true;
}

bool read_colour_mode(Reader& in, Handover& handover) {
  // Each case is the enumerator's number plus one, as encode_handover writes it, so reordering
  // ColourMode means changing these cases and kVersion.
  switch (in.u8()) {
    case 0:
      return true;
    case 1:
      handover.colour_mode = ColourMode::true_colour;
      return true;
    case 2:
      handover.colour_mode = ColourMode::palette_256;
      return true;
    case 3:
      handover.colour_mode = ColourMode::palette_16;
      return true;
    default:
      return false;
  }
}

bool read_features(Reader& in, Handover& handover) {
  const std::uint8_t features = in.u8();
  if (features == 0) return true;
  const int bits = features - 1;
  const int repeat = (bits >> 1) & 3;
  // Six bits are in use, so a stored byte of 65 (bits 64) is refused. The two repeat bits can hold
  // more than Repeats has names for; such a number must not reach the cast below.
  if (bits > 63 || repeat > static_cast<int>(Repeats::any)) return false;
  handover.features = TerminalFeatures{
      .background_colour_erase = (bits & 1) != 0,
      .repeat = static_cast<Repeats>(repeat),
      .scroll_up_down = (bits & 8) != 0,
      .bright = (bits & 16) != 0 ? BrightColours::bold : BrightColours::aixterm,
      .shift_cells = (bits & 32) != 0};
  return true;
}

}  // namespace

std::optional<Handover> decode_handover(std::string_view blob) {
  const std::optional<std::string_view> payload = checked_payload(blob);
  if (!payload) return std::nullopt;
  Handover handover;
  Reader in(*payload);
  read_screen(in, handover.screen);
  // The && chain keeps the reads in payload order and stops at the first value out of range.
  const bool in_range = read_keys(in, handover) && read_pending_input(in, handover) &&
                        read_original_termios(in, handover) && read_front(in, handover) &&
                        read_colour_mode(in, handover) && read_features(in, handover);
  // Three separate conditions: no value out of range, no read past the end, and no bytes left over
  // that the reads did not account for.
  if (!in_range || !in.ok() || !in.at_end()) return std::nullopt;
  return handover;
}

bool plausible_shell_settings(const termios& settings) {
  constexpr tcflag_t kShellModes = ICANON | ECHO | ISIG;
  // Compared with the full mask, since a bare & would accept settings with just one of the three
  // flags.
  return (settings.c_lflag & kShellModes) == kShellModes;
}

termios settings_to_restore(const termios& live, const std::optional<termios>& saved) {
  // A cooked terminal's share of what raw mode changes, as a freshly made
  // terminal has it.
  constexpr tcflag_t kCookedInput = BRKINT | ICRNL | IXON;
  constexpr tcflag_t kCookedLocal = ECHO | ICANON | IEXTEN;
  // Tested again although decode_handover filters too, because `saved` may come from any caller.
  const bool usable = saved && plausible_shell_settings(*saved);
  const tcflag_t input = usable ? saved->c_iflag : kCookedInput;
  const tcflag_t local = usable ? saved->c_lflag : kCookedLocal;
  termios settings = live;
  // Flags inside the raw mask come from `input`, whether set or clear; those outside it stay as
  // `live` has them. A shell that had IXON off thus gets it back off, not the cooked default.
  settings.c_iflag = (live.c_iflag & ~kRawInputFlags) | (input & kRawInputFlags);
  settings.c_lflag = (live.c_lflag & ~kRawLocalFlags) | (local & kRawLocalFlags);
  settings.c_oflag |= OPOST;
  // Raw mode's reads that return at once; these count only without line
  // input, and go back to a fresh terminal's one byte, no timer.
  settings.c_cc[VMIN] = 1;
  settings.c_cc[VTIME] = 0;
  return settings;
}

// The seals a hand-over file carries: nothing can change it any more.
constexpr int kHandoverSeals = F_SEAL_WRITE | F_SEAL_SHRINK | F_SEAL_GROW;

int write_handover_file(std::string_view blob) {
  // Deliberately without MFD_CLOEXEC: the descriptor must survive exec.
  int fd = ::memfd_create("quobble-handover", MFD_ALLOW_SEALING);
  if (fd < 0) return -1;
  std::size_t written = 0;
  while (written < blob.size()) {
    // A write may take only part of the blob, so the loop goes on from `written`. A result of 0
    // counts as failure, which keeps the loop from spinning.
    ssize_t n = ::write(fd, blob.data() + written, blob.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      ::close(fd);
      return -1;
    }
    written += static_cast<std::size_t>(n);
  }
  // The seals come after the last write, since F_SEAL_WRITE refuses further ones. F_SEAL_SEAL then
  // fixes the set of seals itself.
  if (::fcntl(fd, F_ADD_SEALS, kHandoverSeals | F_SEAL_SEAL) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

std::string take_handover_file() {
  const char* value = std::getenv(kHandoverVariable);
  if (!value) return {};
  // Copied before unsetenv, after which the pointer from getenv may no longer be valid. The
  // variable goes away even when its value is then refused, so programs started later do not
  // inherit it.
  std::string text = value;
  ::unsetenv(kHandoverVariable);
  // Only a plain decimal descriptor number above the standard streams.
  if (text.empty() || text.size() > 9 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return {};
  }
  // At most nine digits got this far, so the value fits an int.
  int fd = std::atoi(text.c_str());
  if (fd <= 2) return {};
  // Only a memory file sealed against every change, as write_handover_file
  // leaves it: other files of a memory file system report seals too, but
  // never these. Any other open file is none of ours and stays untouched.
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return {};
  const int seals = ::fcntl(fd, F_GET_SEALS);
  // Descriptors refused up to here stay open; from here on the file counts as ours and is closed
  // whatever its size.
  if (seals < 0 || (seals & kHandoverSeals) != kHandoverSeals) return {};
  std::string blob;
  // The size is bounded before memory is set aside for it, and the seals keep it from changing
  // during the read.
  if (info.st_size > 0 && static_cast<std::size_t>(info.st_size) <= kMaxBlobSize) {
    blob.resize(static_cast<std::size_t>(info.st_size));
    std::size_t got = 0;
    while (got < blob.size()) {
      // The file offset survives exec and still stands at the end, where the writer left it, so
      // reads name their own position.
      ssize_t n = ::pread(fd, blob.data() + got, blob.size() - got, static_cast<off_t>(got));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
    // After a read error the blob is cut to what arrived, and decode_handover refuses it by its
    // length.
    blob.resize(got);
  }
  ::close(fd);
  return blob;
}

}  // namespace platform
