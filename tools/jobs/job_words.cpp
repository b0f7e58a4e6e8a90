/*
 * Turns single command words into numbers or enum values, answering none for a word that does not
 * fit. Digits are checked before conversion, so signs, spaces and trailing letters are refused.
 */
#include "tools/jobs/job_words.h"

namespace korvo::tools::jobs {

std::optional<std::uint32_t> pid_number(const std::string& s) {
  // Nine digits reach at most 999999999, which fits 32 bits, so stoul cannot overflow.
  if (s.empty() || s.size() > 9 || s.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return static_cast<std::uint32_t>(std::stoul(s));
}

std::optional<std::uint16_t> number(const std::string& s) {
  if (s.empty() || s.size() > 5 || s.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  const unsigned long v = std::stoul(s);
  // Five digits can still be too large: 70000 stops here.
  if (v > 65535) return std::nullopt;
  return static_cast<std::uint16_t>(v);
}

std::optional<korvo_client::diff::DiffLayer> layer(const std::string& s) {
  return korvo_client::diff::layer_from_wire_name(s);
}

std::optional<korvo_client::diff::NoteKind> note_kind(const std::string& s) {
  using korvo_client::diff::NoteKind;
  // A kind missing from this list cannot be named on the command line.
  for (const auto k : {NoteKind::Question, NoteKind::Issue, NoteKind::Suggestion, NoteKind::Praise}) {
    if (korvo_client::diff::kind_wire_name(k) == s) return k;
  }
  return std::nullopt;
}

}  // namespace korvo::tools::jobs
