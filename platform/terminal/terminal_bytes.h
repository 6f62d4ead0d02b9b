// The escape byte that starts every sequence the terminal face writes and
// every answer and key sequence it reads.
#pragma once

namespace platform {

inline constexpr char kEsc = '\x1b';

}  // namespace platform
