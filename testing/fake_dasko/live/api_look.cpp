// testing/fake_dasko/live/api_look.cpp — what the window reads for its look and its status bar:
// the themes, the bar's widgets, the configuration, and the ping of a machine's status.
#include <fmt/format.h>

#include <algorithm>

#include "testing/fake_dasko/live/api.h"
#include "testing/fake_dasko/live/git_head.h"
#include "testing/fake_dasko/live/json_fields.h"
#include "testing/fake_dasko/live/live_session.h"

namespace korvo_testing::fake_dasko::live {
namespace {

using korvo_client::Json;

// The views own nothing. They may be kept freely here because the table fills them from string
// literals, which live as long as the program.
struct Theme {
  std::string_view id, name, description, appearance;
};
// Both the list of themes and the check in theme.use read this table, so a row added here is
// listed and accepted at once. The first column is the id that clients send.
constexpr Theme kThemes[] = {
    {"noir", "Noir", "Ink black with a cool blue accent", "dark"},
    {"dusk", "Dusk", "Deep violet evening tones", "dark"},
    {"paper", "Paper", "Warm off-white for daylight", "light"},
};

// Builds the widgets afresh from the session state on each call. The session and agents widgets
// are always there; the workspace one is left out when no workspace is active.
Json bar_widgets(LiveSession& s) {
  SessionState& state = s.state();
  Json widgets = Json::array();
  widgets.push_back(
      json_object({{"key", "session"},
                   {"region", "left"},
                   {"content", Json::array({json_object({{"text", s.options().session}})})}}));
  if (const WorkspaceRecord* w = state.active()) {
    Json content = Json::array({json_object({{"text", w->name}})});
    // Separator and branch go in together, so a folder for which no branch is found shows the bare
    // workspace name with no dangling separator.
    if (auto branch = head_branch(w->cwd)) {
      content.push_back(json_object({{"type", "separator"}}));
      content.push_back(json_object({{"text", *branch}, {"tone", "accent"}}));
    }
    widgets.push_back(
        json_object({{"key", "workspace"}, {"region", "left"}, {"content", content}}));
  }
  // The counts run over all the session's agents, not just those of the active workspace, and
  // match the status text exactly. Two "working" and one "blocked" give "2 working · 1 waiting" in
  // the warn tone; agents with another status appear in neither number.
  const auto working =
      std::ranges::count(state.agents, std::string("working"), &AgentRecord::status);
  const auto waiting =
      std::ranges::count(state.agents, std::string("blocked"), &AgentRecord::status);
  Json agents = Json::array();
  agents.push_back(json_object({{"text", fmt::format("{} working · {} waiting", working, waiting)},
                                {"tone", waiting > 0 ? "warn" : "normal"}}));
  widgets.push_back(
      json_object({{"key", "agents"}, {"region", "right"}, {"content", std::move(agents)}}));
  return json_object({{"widgets", std::move(widgets)}});
}

// The active mark comes from comparing ids, so a current theme that is not in the table leaves
// every row inactive.
Json theme_rows(const std::string& current) {
  Json rows = Json::array();
  for (const Theme& t : kThemes) {
    rows.push_back(json_object({{"id", t.id},
                                {"display_name", t.name},
                                {"description", t.description},
                                {"author", "fake-dasko"},
                                {"appearance", t.appearance},
                                {"source", "builtin"},
                                {"active", t.id == current}}));
  }
  return json_object({{"themes", std::move(rows)}});
}

}  // namespace

void add_look_methods(MethodTable& t) {
  t["theme.list"] = +[](DaemonLoop& loop, const Json&) {
    return on_session(loop,
                      [](LiveSession& s) -> Outcome<Json> { return theme_rows(s.state().theme); });
  };
  t["theme.use"] = +[](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto id = text_param(p, "id");
    if (!id) return std::unexpected(id.error());
    // The table is constant, so an unknown id can be refused without going to the daemon's loop.
    // The session's theme is then left as it was.
    if (std::ranges::find(kThemes, std::string_view(*id), &Theme::id) == std::end(kThemes)) {
      return std::unexpected(not_found(fmt::format("no theme {}", *id)));
    }
    return on_session(loop, [&](LiveSession& s) -> Outcome<Json> {
      s.state().theme = *id;
      s.changed_state();
      return ok();
    });
  };
  t["ui.bar.list"] = +[](DaemonLoop& loop, const Json&) {
    return on_session(loop, [](LiveSession& s) -> Outcome<Json> { return bar_widgets(s); });
  };
  t["config.get"] = +[](DaemonLoop& loop, const Json&) {
    return on_session(loop, [](LiveSession& s) -> Outcome<Json> {
      // This is a copy on purpose: the theme is kept in its own state field, and adding it for the
      // reply must not put a second one into the stored config.
      Json config = s.state().config;
      set_member(config, {"theme", s.state().theme});
      return json_object({{"config", std::move(config)}});
    });
  };
  t["config.patch"] = +[](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    const auto patch = p.find("patch");
    // The object check matters because merge_patch with any other value would replace the whole
    // config by that value.
    if (patch == p.end() || !patch->is_object()) {
      return std::unexpected(ApiFailure{"bad_request", "`patch` must be an object"});
    }
    return on_session(loop, [&](LiveSession& s) -> Outcome<Json> {
      Json& config = s.state().config;
      // A merge patch removes members set to null, merges nested objects and replaces everything
      // else. With {"a":1,"b":2}, the patch {"a":null,"b":3} leaves {"b":3}.
      config.merge_patch(*patch);
      // A patched theme moves to the state field that theme.list and config.get read, then leaves
      // the config so that it is held in one place. The name must be read before the erase, which
      // invalidates the iterator. If text_of yields no name, the current theme stays.
      if (auto theme = config.find("theme"); theme != config.end()) {
        if (auto name = text_of(*theme)) s.state().theme = *std::move(name);
        config.erase(theme);
      }
      s.changed_state();
      return json_object({{"config", config}});
    });
  };
  // Answers without using the loop, so a ping does not wait for session work.
  t["ping"] = +[](DaemonLoop&, const Json&) -> Outcome<Json> {
    return json_object({{"pong", true}, {"version", "fake-dasko-live"}});
  };
}

}  // namespace korvo_testing::fake_dasko::live
