// korvo/gui/highlight/textmate/parse_state.cpp — a parse state over the syntax's compiled rules.
#include "korvo/gui/highlight/textmate/parse_state.h"

#include "korvo/gui/highlight/textmate/internal/grammar_library.h"
#include "korvo/gui/highlight/textmate/internal/line_parser.h"

namespace korvo::gui::highlight::textmate {

// Sets one of parser_ and unusable_, and parse_line relies on that: without a parser it returns
// the stored error, so a syntax whose rules cannot be compiled fails on each line rather than at
// construction.
ParseState::ParseState(const Syntax& syntax) {
  auto graph = syntax.rules_->graph();
  if (graph) {
    parser_ = std::make_unique<internal::LineParser>(**graph);
  } else {
    unusable_ = graph.error();
  }
}

// Defaulted here because the header only declares LineParser, and destroying the unique_ptr needs
// the complete type.
ParseState::ParseState(ParseState&&) noexcept = default;
ParseState& ParseState::operator=(ParseState&&) noexcept = default;
ParseState::~ParseState() = default;

std::expected<LineOps, Error> ParseState::parse_line(std::string_view line) {
  if (!parser_) return std::unexpected(*unusable_);
  return parser_->parse_line(line);
}

ParseState::Checkpoint::Checkpoint() = default;
ParseState::Checkpoint::Checkpoint(const Checkpoint&) = default;
ParseState::Checkpoint::Checkpoint(Checkpoint&&) noexcept = default;
ParseState::Checkpoint& ParseState::Checkpoint::operator=(const Checkpoint&) = default;
ParseState::Checkpoint& ParseState::Checkpoint::operator=(Checkpoint&&) noexcept = default;
ParseState::Checkpoint::~Checkpoint() = default;

bool operator==(const ParseState::Checkpoint& a, const ParseState::Checkpoint& b) {
  if (a.snapshot_ == b.snapshot_) return true;
  // A null snapshot is a text not yet started, whose first line still has to push the syntax's
  // scope, so it cannot equal a parse under way.
  if (!a.snapshot_ || !b.snapshot_) return false;
  return internal::same_state(*a.snapshot_, *b.snapshot_);
}

ParseState::Checkpoint ParseState::checkpoint() const {
  Checkpoint c;
  if (parser_) c.snapshot_ = parser_->snapshot();
  return c;
}

void ParseState::restore(const Checkpoint& checkpoint) {
  // A null snapshot takes the parser back to the start of a text.
  if (parser_) parser_->restore(checkpoint.snapshot_.get());
}

}  // namespace korvo::gui::highlight::textmate
