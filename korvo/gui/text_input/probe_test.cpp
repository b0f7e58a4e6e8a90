/*
 * Feeds one probe a fixed list of JSON lines and compares each answer as an exact string, so key
 * order and escaping count too.
 */
#include "korvo/gui/text_input/probe.h"

#include <gtest/gtest.h>

namespace korvo::gui::text_input {
namespace {

// The steps share one probe, so their order matters. The first text has 3 + 2 + 5 = 10 bytes,
// hence the caret at 10. In "ab cd" the "c" follows a blank and opens a new undo step, so one undo
// leaves "ab ".
TEST(TextProbe, RunsEditingRulesFromJsonLines) {
  TextProbe probe;
  const struct {
    std::string_view line, answer;
  } kSteps[] = {
      {R"({"op":"new","text":"  a\n\n    b","path":"x.py"})",
       R"({"text":"  a\n\n    b","anchor":10,"head":10})"},
      {R"({"op":"select","anchor":0,"head":10})",
       R"({"text":"  a\n\n    b","anchor":0,"head":10})"},
      {R"({"op":"editor","name":"ToggleComment"})",
       R"({"text":"  # a\n\n  #   b","anchor":0,"head":14})"},
      {R"({"op":"undo"})", R"({"text":"  a\n\n    b","anchor":0,"head":10})"},
      {R"({"op":"new","text":"","path":""})", R"({"text":"","anchor":0,"head":0})"},
      {R"({"op":"type","text":"ab cd","at_ms":0})", R"({"text":"ab cd","anchor":5,"head":5})"},
      {R"({"op":"undo"})", R"({"text":"ab ","anchor":3,"head":3})"},
      {R"({"op":"move","to":"sideways"})", R"({"error":"unknown \"to\""})"},
      {R"([1])", R"({"error":"not a JSON object"})"},
      {R"({"op":"fly"})", R"({"error":"unknown \"op\""})"},
  };
  for (const auto& step : kSteps) {
    SCOPED_TRACE(step.line);
    EXPECT_EQ(probe.run(step.line), step.answer);
  }
}

}  // namespace
}  // namespace korvo::gui::text_input
