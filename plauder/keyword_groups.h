// The reply groups chosen by keywords: the character's name, whereabouts,
// abilities, age, version and author; greetings and goodbyes; remarks about
// wanting, being, computers, advertising and sex.
#pragma once

namespace plauder {

struct Plauder;

void where_group(Plauder& p);
void can_what_group(Plauder& p);
void can_group(Plauder& p);
void name_group(Plauder& p);
void you_are_group(Plauder& p);
void identity_group(Plauder& p);
void goodbye_group(Plauder& p);
void topic_group(Plauder& p);
void age_group(Plauder& p);
void computer_group(Plauder& p);
void sex_question_group(Plauder& p);
void sex_remark_group(Plauder& p);
void greeting_group(Plauder& p);
void how_are_you_group(Plauder& p);
void would_you_group(Plauder& p);
void want_group(Plauder& p);
void i_am_group(Plauder& p);
void advert_group(Plauder& p);
void should_i_group(Plauder& p);
void version_group(Plauder& p);
void author_group(Plauder& p);

}  // namespace plauder
