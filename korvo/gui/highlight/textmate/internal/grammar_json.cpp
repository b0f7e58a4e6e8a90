// korvo/gui/highlight/textmate/internal/grammar_json.cpp — parsing a grammar's or the manifest's
// JSON.
#include "korvo/gui/highlight/textmate/internal/grammar_json.h"

namespace korvo::gui::highlight::textmate::internal {

GrammarJson parse_grammar_json(std::string_view text) {
  return GrammarJson::parse(text, nullptr, /*allow_exceptions=*/false);
}

}  // namespace korvo::gui::highlight::textmate::internal
