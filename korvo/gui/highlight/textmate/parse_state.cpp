// korvo/gui/highlight/textmate/parse_state.cpp — a parse state over the syntax's compiled rules.
#include "korvo/gui/highlight/textmate/parse_state.h"

#include "korvo/gui/highlight/textmate/internal/grammar_library.h"
#include "korvo/gui/highlight/textmate/internal/line_parser.h"

namespace korvo::gui::highlight::textmate {

ParseState::ParseState(const Syntax& syntax) {
  auto graph = syntax.rules_->graph();
  if (graph) {
    parser_ = std::make_unique<internal::LineParser>(**graph);
  } else {
    unusable_ = graph.error();
  }
}

ParseState::ParseState(ParseState&&) noexcept = default;
ParseState& ParseState::operator=(ParseState&&) noexcept = default;
ParseState::~ParseState() = default;

std::expected<LineOps, Error> ParseState::parse_line(std::string_view line) {
  if (!parser_) return std::unexpected(*unusable_);
  return parser_->parse_line(line);
}

}  // namespace korvo::gui::highlight::textmate
