// The music and tones of the gag program. The opening jingle switches to
// background mode and staccato, and no later string switches back, so all of
// the program's music plays behind the stars, staccato.
#pragma once

#include <array>
#include <string_view>

namespace auftakt::jingles {

// Played after beep() at the start of every run.
inline constexpr std::string_view kOpening =
    "MBMSO0l30fa+p30>fa+p30>fl64a+f<a+f>a+f<a+f>>a+f";
inline constexpr std::string_view kFarewell = "MB L64 O1 ba+ag+gf+fee-dd-c";
inline constexpr std::string_view kCodeRight = "L60O5ceg>c";
inline constexpr std::string_view kCodeWrong = "L64O0ce-";
inline constexpr std::string_view kPatience = "L64O3c>c<dbeafg";
inline constexpr std::string_view kYearStart = "p64";
// Tunes 2-5 start in the octave and length the tune before them left.
inline constexpr std::array<std::string_view, 5> kYearTunes{
    "MB O4 L5 c L10 f L2 a+ l5 aL6fL7dL8gL2>c",
    "L6cL1eO6L64 e-",
    "dd-c <baa- gg- fee- dd- c <baa-",
    "gg-fee-dd-c<baa-gg-fee-d",
    "d-c<baa-gg-fee-dd-c",
};

}  // namespace auftakt::jingles
