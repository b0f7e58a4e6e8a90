#include "korvo/ui_state.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace korvo::settings {
namespace {

TEST(ReadUiState, MissingKeysTakeDefaults) {
  EXPECT_EQ(read_ui_state("{}"), UiState{});
  auto with_layout = read_ui_state(R"({"layout":{}})");
  ASSERT_TRUE(with_layout.has_value());
  EXPECT_EQ(with_layout->layout, Layout{});
  auto window = read_ui_state(R"({"window":{"x":1,"y":2.5,"width":300,"height":200}})");
  ASSERT_TRUE(window.has_value()) << window.error();
  EXPECT_EQ(window->window, (WindowGeometry{1, 2.5, 300, 200, false, std::nullopt}));
  auto workspace = read_ui_state(R"({"recent_workspaces":[{"endpoint":"e","path":"/p"}]})");
  ASSERT_TRUE(workspace.has_value()) << workspace.error();
  EXPECT_EQ(workspace->recent_workspaces,
            (std::vector<SavedWorkspace>{{std::nullopt, "e", "/p", ""}}));
}

TEST(ReadUiState, SkipsUnknownKeysAtEveryLevelAndKeepsTheLaterOfRepeatedMapKeys) {
  auto state =
      read_ui_state(R"({"new":[1,{"a":null}],"window":{"x":0,"y":0,"width":1,"height":1,"z":true},)"
                    R"("layout":{"extra":"x","right_sidebar_width":320},)"
                    R"("pinned_workspaces":[{"endpoint":"e","path":"p","color":"red"}],)"
                    R"("session_labels":{"a":"one","a":"two"}})");
  ASSERT_TRUE(state.has_value()) << state.error();
  EXPECT_EQ(state->layout->right_sidebar_width, 320.0f);
  EXPECT_EQ(state->session_labels, (TextMap{{"a", "two"}}));
  EXPECT_EQ(state->pinned_workspaces.size(), 1u);
}

TEST(ReadUiState, RefusesTheWholeDocumentOnAnyFault) {
  const struct {
    const char* body;
    const char* error_part;
  } kCases[] = {
      {R"({"window":{"x":0,"y":0,"width":1}})", "missing field `height`"},
      {R"({"recent_workspaces":[{"endpoint":"e","path":"/a"},{"endpoint":"e"}]})",
       "missing field `path`"},
      {R"({"window":null,"window":null})", "duplicate field `window`"},
      {R"({"layout":{"git_list_height":"tall"}})", "expected f32"},
      {R"({"github_pinned":"owner/repo"})", "expected a sequence"},
      {R"({"session_icons":{"s":1}})", "expected a string"},
      {R"({"layout":{"files_tree_hidden":null}})", "expected a boolean"},
      {R"({} x)", "trailing characters"},
      {R"([])", "expected struct UiState"},
      {R"({"files_folded":{"t":{"f":[1]}}})", "expected a string"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.body);
    auto state = read_ui_state(c.body);
    ASSERT_FALSE(state.has_value());
    EXPECT_NE(state.error().find(c.error_part), std::string::npos) << state.error();
    EXPECT_NE(state.error().find(" at line 1 column "), std::string::npos) << state.error();
  }
}

TEST(WriteUiState, EveryKeyInOrderCompactWithSortedMaps) {
  UiState state;
  state.session_labels["b"] = "B";
  state.session_labels["a"] = "A";
  state.window = WindowGeometry{10, 20.5, 800, 600, true, "DP-1"};
  state.pinned_workspaces.push_back({"s", "local", "/w", "work"});
  state.files_folded["tree"]["/w"] = {"/w/a"};
  state.layout = Layout{std::nullopt, "local", true, 0.85f, "changes", 1, 2, 3, true};
  EXPECT_EQ(write_ui_state(state),
            R"({"window":{"x":10.0,"y":20.5,"width":800.0,"height":600.0,"maximized":true,)"
            R"("display":"DP-1"},"session_labels":{"a":"A","b":"B"},"session_icons":{},)"
            R"("github_pinned":[],"tolka_order":[],"pinned_workspaces":[{"session":"s",)"
            R"("endpoint":"local","path":"/w","name":"work"}],"recent_workspaces":[],)"
            R"("files_folded":{"tree":{"/w":["/w/a"]}},"layout":{"last_session":null,)"
            R"("last_endpoint":"local","right_sidebar_visible":true,)"
            R"("right_sidebar_width":0.8500000238418579,"right_sidebar_tab":"changes",)"
            R"("diff_list_height":1.0,"diff_list_width":2.0,"git_list_height":3.0,)"
            R"("files_tree_hidden":true}})");
  EXPECT_EQ(read_ui_state(write_ui_state(state)), state);
  EXPECT_EQ(write_ui_state(UiState{}),
            R"({"window":null,"session_labels":{},"session_icons":{},"github_pinned":[],)"
            R"("tolka_order":[],"pinned_workspaces":[],"recent_workspaces":[],)"
            R"("files_folded":{},"layout":null})");
}

// A non-finite float would be written as null, which the reader refuses.
TEST(WriteUiState, NonFiniteFloatsAreWrittenAsTheirDefault) {
  UiState state;
  state.window = WindowGeometry{std::numeric_limits<float>::quiet_NaN(), 1, 2, 3, false, {}};
  state.layout = Layout{};
  state.layout->right_sidebar_width = std::numeric_limits<float>::infinity();
  std::string body = write_ui_state(state);
  EXPECT_EQ(body.find("null,\"y\""), std::string::npos) << body;
  auto back = read_ui_state(body);
  ASSERT_TRUE(back.has_value()) << back.error();
  EXPECT_EQ(back->window->x, 0.0f);
  EXPECT_EQ(back->layout->right_sidebar_width, 0.0f);
}

TEST(SavedWorkspaceMatches, SessionEndpointAndPathWithoutTrailingSlashes) {
  const SavedWorkspace saved{std::nullopt, "local", "/work/project", ""};
  const SavedWorkspace root{std::nullopt, "local", "/", ""};
  const SavedWorkspace empty{std::nullopt, "local", "", ""};
  const SavedWorkspace in_session{"s", "local", "/work/project", ""};
  const struct {
    const SavedWorkspace* saved;
    std::optional<std::string> session;
    const char* endpoint;
    const char* path;
    bool match;
  } kCases[] = {
      {&saved, std::nullopt, "local", "/work/project/", true},
      {&saved, std::nullopt, "local", "/work/project//", true},
      {&saved, std::nullopt, "local", "/work/Project", false},
      {&saved, std::nullopt, "remote", "/work/project", false},
      {&saved, "s", "local", "/work/project", false},
      {&in_session, std::nullopt, "local", "/work/project", false},
      {&in_session, "s", "local", "/work/project/", true},
      {&root, std::nullopt, "local", "///", true},
      {&empty, std::nullopt, "local", "", true},
      {&empty, std::nullopt, "local", "/", false},
      {&saved, std::nullopt, "local", "/work/./project", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.saved->path) + " vs " + c.path);
    EXPECT_EQ(c.saved->matches(c.session, c.endpoint, c.path), c.match);
  }
}

}  // namespace
}  // namespace korvo::settings
