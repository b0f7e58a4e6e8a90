/*
 * Checks the canvas file's format from both sides: a stored sample and exact expected text fix how
 * it is read and written, a round trip shows that coordinates survive, and a table of bad inputs
 * shows what is refused. A last test covers the removal of links on its own.
 */
#include "korvo/gui/orchestration/canvas_file.h"

#include <gtest/gtest.h>

#include "testing/temp_dir.h"

namespace korvo::gui::orchestration {
namespace {

TEST(CanvasFile, ReadsObjectAndArrayFormsSkippingUnknownKeysAndTakingTheLastMapKey) {
  // The macro has to be a string literal naming a directory without a final slash, as it is joined
  // to the file name at compile time.
  const auto file =
      parse_canvas_file(korvo_testing::read_file(KORVO_ORCHESTRATION_TESTDATA "/round_trip.json"));
  ASSERT_TRUE(file) << file.error();
  CanvasFile expected;
  expected.machines["local"] =
      MachineCanvas{.positions = {{"t1", {0.1f, 24.5f}}, {"t2", {3.25f, 4}}},
                    .links = {},
                    .picks = {{"t1", Pick{.workspace = std::nullopt, .agent = "claude"}},
                              {"t4", Pick{.workspace = "ws-1", .agent = std::nullopt}}}};
  // The pick names only a workspace; its agent stays absent, which equality treats like an
  // explicit null read from the file.
  expected.machines["mini"] = MachineCanvas{.positions = {{"t1", {10, -2.5f}}},
                                            .links = {{"t1", "t2"}, {"t2", "t3"}},
                                            .picks = {{"t3", Pick{.workspace = "w9"}}}};
  EXPECT_EQ(*file, expected);
}

TEST(CanvasFile, WritesTwoSpaceIndentedTextWithNullsAndNoFinalNewline) {
  CanvasFile file;
  file.machines["local"] = MachineCanvas{};
  // Fills each kind of member once: a fraction and a negative coordinate, a quote inside a task id
  // that has to be escaped, and a pick with one field null. The empty "local" canvas covers the
  // one-line "{}" and "[]".
  file.machines["mini"] =
      MachineCanvas{.positions = {{"t1", {0.1f, -24.5f}}},
                    .links = {{"a", "b\"q"}},
                    .picks = {{"t1", Pick{.workspace = std::nullopt, .agent = "claude"}}}};
  EXPECT_EQ(canvas_file_text(file), R"({
  "machines": {
    "local": {
      "positions": {},
      "links": [],
      "picks": {}
    },
    "mini": {
      "positions": {
        "t1": [
          0.1,
          -24.5
        ]
      },
      "links": [
        [
          "a",
          "b\"q"
        ]
      ],
      "picks": {
        "t1": {
          "workspace": null,
          "agent": "claude"
        }
      }
    }
  }
})");
  // With no machines the inner map closes on its own line, but the outer object still breaks,
  // since it has one member.
  EXPECT_EQ(canvas_file_text(CanvasFile{}), "{\n  \"machines\": {}\n}");
}

// Every float comes back as the same float, however it was written.
TEST(CanvasFile, CoordinatesReadBackExactly) {
  // Chosen for the edges of the number text: a small exponent, the largest float, and values with
  // no exact decimal form. 16777217.0f is already 16777216 as a float, and its text has no decimal
  // point, so it comes back through the whole-number path.
  const float kValues[] = {0.1f, 24.5f, -0.0f, 1e-7f, 3.4028235e38f, 16777217.0f, 1.0f / 3};
  for (float value : kValues) {
    SCOPED_TRACE(value);
    CanvasFile file;
    // Uses the value in both signs, so that each magnitude is also read as a negative number.
    file.machines["m"].positions["t"] = BoardPoint{value, -value};
    const auto back = parse_canvas_file(canvas_file_text(file));
    ASSERT_TRUE(back) << back.error();
    EXPECT_EQ(back->machines.at("m").positions.at("t"), (BoardPoint{value, -value}));
  }
}

// Each case has one fault, named in the trace. The list given for machines is refused because only
// structs have an array form, not maps; 1e39 is valid JSON but too large for a float.
TEST(CanvasFile, RefusesWhatTheFormatDoesNotAllow) {
  const struct {
    const char* name;
    std::string_view text;
  } kCases[] = {
      {"a pick's agent twice",
       R"({"machines":{"local":{"picks":{"t":{"agent":"a","agent":"b"}}}}})"},
      {"machines twice", R"({"machines":{},"machines":{}})"},
      {"a string coordinate", R"({"machines":{"local":{"positions":{"t":["1",2]}}}})"},
      {"a one-element position", R"({"machines":{"local":{"positions":{"t":[1]}}}})"},
      {"a coordinate beyond any float", R"({"machines":{"local":{"positions":{"t":[1e39,2]}}}})"},
      {"a three-element link", R"({"machines":{"local":{"links":[["a","b","c"]]}}})"},
      {"a canvas of four fields", R"({"machines":{"local":[{},[],{},{}]}})"},
      {"a numeric agent", R"({"machines":{"local":{"picks":{"t":{"agent":7}}}}})"},
      {"machines as a list", R"({"machines":[]})"},
      {"malformed JSON", R"({"machines":)"},
      {"invalid UTF-8", "{\"machines\":{\"\xff\":{}}}"},
      {"not an object", "7"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(parse_canvas_file(c.text));
  }
}

// The link (b, a) stays: direction counts, so it is not equal to (a, b).
TEST(MachineCanvas, RemoveLinkRemovesEveryEqualLinkAndKeepsTheOrder) {
  MachineCanvas canvas{.links = {{"a", "b"}, {"b", "c"}, {"a", "b"}, {"b", "a"}}};
  canvas.remove_link("a", "b");
  EXPECT_EQ(canvas.links, (std::vector<Link>{{"b", "c"}, {"b", "a"}}));
}

}  // namespace
}  // namespace korvo::gui::orchestration
