// The 25 gags. Each starts with the standard frame drawn, rows 10-12 empty and
// the colour 0 on 7, draws into the box and may set `refused` and `waited`.
#pragma once

#include <array>

#include "auftakt.h"

namespace auftakt {

using Gag = void (*)(Auftakt&);

// Message gags (message_gags.cpp).
void risks_and_side_effects(Auftakt& a);    // 1
void too_little_free_ram(Auftakt& a);       // 2
void clean_the_monitor(Auftakt& a);         // 3
void health_ministers_warning(Auftakt& a);  // 4
void complaints_to_the_police(Auftakt& a);  // 5
void not_for_infants(Auftakt& a);           // 6
void keyboard_required(Auftakt& a);         // 7
void not_more_than_24_hours(Auftakt& a);    // 8
void text_mode_only(Auftakt& a);            // 9
void does_not_want_to_load(Auftakt& a);     // 10
void visit_the_web_site(Auftakt& a);        // 14
void not_at_a_button_push(Auftakt& a);      // 15
void orthography_decays(Auftakt& a);        // 16
void system_clock(Auftakt& a);              // 21
void bla_bla(Auftakt& a);                   // 25

// Question and key gags (question_gags.cpp).
void code_guess(Auftakt& a);        // 11
void press_any_key(Auftakt& a);     // 12
void start_question(Auftakt& a);    // 13
void vga_question(Auftakt& a);      // 17
void survey(Auftakt& a);            // 19

// Timed gags (timed_gags.cpp).
void countdown(Auftakt& a);               // 18
void patience_test(Auftakt& a);           // 20
void the_year(Auftakt& a);                // 22
void progress_bar(Auftakt& a);            // 23
void progress_bar_backwards(Auftakt& a);  // 24

// The year gag's once-a-second timer handler.
void year_tick(Auftakt& a);
// The wait of one progress bar step: 2 / (floor(random() * 10) + 1), rounded
// half to even (2, 1 or 0 seconds).
int step_wait(Auftakt& a);
// The 40-column box of the progress bars.
void draw_wide_box(platform::Console& con);

// Gag n is kGags[n - 1].
inline constexpr std::array<Gag, 25> kGags{
    risks_and_side_effects, too_little_free_ram, clean_the_monitor, health_ministers_warning,
    complaints_to_the_police, not_for_infants, keyboard_required, not_more_than_24_hours,
    text_mode_only, does_not_want_to_load, code_guess, press_any_key, start_question,
    visit_the_web_site, not_at_a_button_push, orthography_decays, vga_question, countdown,
    survey, patience_test, system_clock, the_year, progress_bar, progress_bar_backwards, bla_bla,
};

}  // namespace auftakt
