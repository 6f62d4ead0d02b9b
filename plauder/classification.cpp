// The ordered keyword table that chooses the reply group for a chat line.
#include <initializer_list>
#include <string>
#include <string_view>

#include "chat_loop.h"
#include "text.h"

namespace plauder {

namespace {

// Keywords match anywhere in the line, also inside longer words ("ENDE" in
// "BEENDEN"), byte for byte: umlauts and ß only match as typed.
bool has(std::string_view line, std::string_view keyword) {
  return line.find(keyword) != std::string_view::npos;
}

// The keywords may stand in any order and may overlap; "WAS KANNST DU" and "KANNST DU WAS" both
// hold KANNST and WAS.
bool has_all(std::string_view line, std::initializer_list<std::string_view> keywords) {
  for (auto keyword : keywords) {
    if (!has(line, keyword)) return false;
  }
  return true;
}

bool has_any(std::string_view line, std::initializer_list<std::string_view> keywords) {
  for (auto keyword : keywords) {
    if (has(line, keyword)) return true;
  }
  return false;
}

}  // namespace

// classify relies on this form: its keywords have capital A-Z but lower-case umlauts, so a raw
// line would miss most rows.
std::string normalise_line(std::string_view typed) {
  return platform::trim_blanks(platform::upper_ascii(typed));
}

// The first matching row wins, so the order of the rows is part of the rules and moving one can
// change the answer to many lines.
ReplyGroup classify(std::string_view line) {
  // Counted in characters, so "Jä ja" is 5 long despite its 6 bytes and still passes the limit for
  // yes.
  const std::size_t length = platform::text_length(line);
  const bool question = has(line, "?");
  const bool blank = has(line, " ");

  // Has to precede the DU rows, or "WO BIST DU" without a question mark would become you_are.
  if (has_all(line, {"WO", "BIST"})) return ReplyGroup::where;
  // Lines that match none of the inner rows fall through to the rows below.
  if (has(line, "DU")) {
    if (has_all(line, {"KANNST", "WAS"})) return ReplyGroup::can_what;
    if (has(line, "KANNST")) return ReplyGroup::can;
    if (has_all(line, {"WER", "BIST"})) return ReplyGroup::name;
    if (has(line, "BIST") && !question) return ReplyGroup::you_are;
  }
  if (has_all(line, {"DEIN", "NAME"})) return ReplyGroup::name;
  if (has(line, "HEIßT DU")) return ReplyGroup::name;
  if (has(line, "HEIßEN SIE")) return ReplyGroup::name;
  if (has_all(line, {"BIST", "QUOBBLE", "?"})) return ReplyGroup::identity;
  if (has_any(line, {"TSCHüS", "TSCHüß"})) return ReplyGroup::goodbye;
  if (has_any(line, {"SPRECHEN", "REDEN"})) return ReplyGroup::topic;
  if (has_all(line, {"ALT", "DU"})) return ReplyGroup::age;
  if (has(line, "ENDE")) return ReplyGroup::quit;
  if (has(line, "EXIT")) return ReplyGroup::quit;
  if (has(line, "COMPUTER")) return ReplyGroup::computer;
  if (has(line, "SEX") && question) return ReplyGroup::sex_question;
  if (has(line, "SEX")) return ReplyGroup::sex_remark;
  // The limit keeps longer sentences out: "NEIN!!!" has 7 characters and passes, "NEIN DANKE" has
  // 10 and goes on.
  if (has(line, "NEIN") && length <= 7) return ReplyGroup::no;
  if (has(line, "JA") && length <= 5) return ReplyGroup::yes;
  // Must stay above the one_word rows: an empty line has no blank and length 0, so it would count
  // as a short word.
  if (line.empty()) return ReplyGroup::empty;
  if (has(line, "WETTER")) return ReplyGroup::weather;
  if (has(line, "HALLO")) return ReplyGroup::greeting;
  if (has_all(line, {"GUTEN", "TAG"})) return ReplyGroup::greeting;
  if (has_all(line, {"SEI", "GEGRü"})) return ReplyGroup::greeting;
  if (has_all(line, {"GEHT", "DIR"})) return ReplyGroup::how_are_you;
  // Comes before the want row because WILLST contains WILL and MICH contains ICH; "WILLST MICH
  // SEHEN" would otherwise become want.
  if (has_any(line, {"MöCHTEST", "WILLST"})) return ReplyGroup::would_you;
  if (has(line, "ICH") && has_any(line, {"MöCHTE", "WILL"})) return ReplyGroup::want;
  if (has_all(line, {"ICH", "BIN"})) return ReplyGroup::i_am;
  if (!blank && length <= 3) return ReplyGroup::one_word;
  // Single words of 4 to 14 characters pass both length rows, so "VERSION" can still reach its own
  // row.
  if (!blank && length > 14) return ReplyGroup::one_word;
  if (has(line, "WERBUNG") && has_any(line, {"MACHST", "ZEIGST", "STARTE"})) {
    return ReplyGroup::advert;
  }
  if (has_all(line, {"WERBUNG", "KOMMT"})) return ReplyGroup::advert;
  if (has_all(line, {"SOLL", "ICH", "?"})) return ReplyGroup::should_i;
  if (has(line, "VERSION")) return ReplyGroup::version;
  if (has_any(line, {"PROGRAMMIERT", "AUTOR"})) return ReplyGroup::author;
  return ReplyGroup::fallback;
}

}  // namespace plauder
