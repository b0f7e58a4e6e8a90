// korvo/gui/highlight/textmate/internal/grammar_json.h — the one JSON type that the grammar files
// and the syntax manifest are read with, and its parser, compiled once in grammar_json.cpp: the
// parser is most of what reading JSON costs to compile, and each reader needs only lookups.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace korvo::gui::highlight::textmate::internal {

// The files are data of our own set, so key order plays no part and the plain object type serves.
using GrammarJson = nlohmann::json;

// The value that `text` holds; a discarded value when `text` is not JSON.
GrammarJson parse_grammar_json(std::string_view text);

}  // namespace korvo::gui::highlight::textmate::internal
