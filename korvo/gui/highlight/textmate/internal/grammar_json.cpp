// korvo/gui/highlight/textmate/internal/grammar_json.cpp — parsing a grammar's or the manifest's
// JSON.
#include "korvo/gui/highlight/textmate/internal/grammar_json.h"

#include <utility>

namespace korvo::gui::highlight::textmate::internal {

GrammarJson parse_grammar_json(std::string_view text) {
  // What GrammarJson::parse(text, nullptr, false) runs, its builder without a callback: parse()
  // decides at run time between that builder and the callback's, so it compiles both.
  GrammarJson result;
  nlohmann::detail::json_sax_dom_parser<GrammarJson> builder(result, /*allow_exceptions_=*/false);
  auto input = nlohmann::detail::input_adapter(text.data(), text.data() + text.size());
  nlohmann::detail::parser<GrammarJson, decltype(input)>(std::move(input), nullptr,
                                                         /*allow_exceptions_=*/false)
      .sax_parse(&builder, /*strict=*/true);
  if (builder.is_errored()) return GrammarJson(nlohmann::json::value_t::discarded);
  return result;
}

}  // namespace korvo::gui::highlight::textmate::internal
