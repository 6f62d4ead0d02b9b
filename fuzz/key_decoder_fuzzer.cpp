// The key decoder on arbitrary bytes in arbitrary reads. Properties:
// - the same keys however the bytes are split over reads;
// - nothing left unfinished once the timeout has passed;
// - never more kept than one sequence's worth while waiting;
// - only well-formed keys: a 0 byte is always followed by a scan code.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "terminal_key_decoder.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// Decodes `bytes` fed in pieces whose sizes come from `sizes` (all at one
// instant), then lets the timeout pass.
std::string decode(std::string_view bytes, std::string_view sizes) {
  platform::KeyDecoder decoder;
  platform::KeyQueue keys;
  std::size_t next_size = 0;
  while (!bytes.empty()) {
    std::size_t size = bytes.size();
    if (next_size < sizes.size()) {
      size = static_cast<std::size_t>(static_cast<unsigned char>(sizes[next_size++])) % 40 + 1;
    }
    size = std::min(size, bytes.size());
    decoder.feed(bytes.substr(0, size), 0, keys);
    bytes.remove_prefix(size);
    check(decoder.pending().size() <= platform::KeyDecoder::kMaxSequenceLength);
  }
  decoder.expire(decoder.deadline_us(), keys);
  check(decoder.pending().empty());
  check(decoder.deadline_us() == platform::kForever);
  return std::string(keys.begin(), keys.end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first byte says how many of the following bytes are read sizes.
  if (size == 0) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t size_count = std::min<std::size_t>(input[0] & 0x0F, size - 1);
  const std::string_view sizes = input.substr(1, size_count);
  const std::string_view bytes = input.substr(1 + size_count);

  const std::string whole = decode(bytes, {});
  check(decode(bytes, sizes) == whole);
  check(decode(bytes, std::string(bytes.size(), '\0')) == whole);  // byte by byte
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (whole[i] == 0) {
      check(i + 1 < whole.size() && whole[i + 1] != 0);
      ++i;
    }
  }
  return 0;
}
