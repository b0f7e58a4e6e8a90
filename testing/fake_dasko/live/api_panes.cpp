// testing/fake_dasko/live/api_panes.cpp — the pane methods: focus, close, split, zoom, move, the
// focused pane, typing into a pane, and the list of panes with their folders.
#include <algorithm>

#include "testing/fake_dasko/live/api.h"
#include "testing/fake_dasko/live/json_fields.h"
#include "testing/fake_dasko/live/live_session.h"

namespace korvo_testing::fake_dasko::live {
namespace {

using korvo_client::Json;

// Lists the panes of all workspaces. The tab number counts from 1 within its own workspace, so "1"
// can occur in several rows and has meaning together with workspace_id.
Json pane_rows(LiveSession& s) {
  Json rows = Json::array();
  for (const auto& w : s.state().workspaces) {
    for (std::size_t i = 0; i < w.tabs.size(); ++i) {
      for (const auto& pane : w.tabs[i].layout.panes()) {
        rows.push_back(json_object({{"pane", pane},
                                    {"workspace_id", w.id},
                                    {"cwd", s.folder_of(pane).string()},
                                    {"tab", std::to_string(i + 1)}}));
      }
    }
  }
  return json_object({{"panes", rows}});
}

Outcome<Json> current_pane(LiveSession& s) {
  const WorkspaceRecord* w = s.state().active();
  // The bounds check also covers a workspace without tabs, where even index 0 is outside the list.
  if (!w || w->active_tab >= w->tabs.size())
    return std::unexpected(not_found("no pane has the focus"));
  return json_object({{"pane", w->tabs[w->active_tab].focused}});
}

}  // namespace

void add_pane_methods(MethodTable& t) {
  t["pane.focus"] = +[](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto pane = text_param(p, "pane");
    if (!pane) return std::unexpected(pane.error());
    return on_session(loop, [&](LiveSession& s) { return done_or(s.focus_pane(*pane)); });
  };
  t["pane.close"] = +[](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto pane = text_param(p, "pane");
    if (!pane) return std::unexpected(pane.error());
    return on_session(loop, [&](LiveSession& s) { return done_or(s.close_pane(*pane)); });
  };
  t["pane.split"] = +[](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto direction = text_param(p, "direction");
    if (!direction) return std::unexpected(direction.error());
    return on_session(loop, [&](LiveSession& s) -> Outcome<Json> {
      // The request names no pane, so which one is split is up to the session. This handler checks
      // just that the direction is a text; an unsuitable one has to come back as a failure from
      // split.
      auto pane = s.split(*direction);
      if (!pane) return std::unexpected(pane.error());
      return json_object({{"pane", *pane}});
    });
  };
  t["pane.zoom"] = +[](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto pane = text_param(p, "pane");
    if (!pane) return std::unexpected(pane.error());
    return on_session(loop, [&](LiveSession& s) -> Outcome<Json> {
      // The request cannot say whether it wants zoom on or off, so the reply carries the value
      // toggle_zoom returned as "enabled".
      auto zoomed = s.toggle_zoom(*pane);
      if (!zoomed) return std::unexpected(zoomed.error());
      return json_object({{"pane", *pane}, {"enabled", *zoomed}});
    });
  };
  t["pane.move"] = +[](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto pane = text_param(p, "pane");
    if (!pane) return std::unexpected(pane.error());
    // An empty value stands for a new tab and is what move_pane gets when `new_tab` is true and no
    // `tab` is given.
    std::optional<std::uint16_t> tab;
    // `tab` wins over `new_tab`. It must be a JSON number here, unlike the tab methods, which take
    // it as text: "2" in quotes counts as missing.
    if (auto n = count_param(p, "tab")) {
      // The clamp comes before the narrowing because a bare cast would wrap: 65537 would turn into
      // 1 and name a different tab, whereas it now becomes 65535.
      tab = static_cast<std::uint16_t>(std::min<std::uint64_t>(*n, 65535));
    } else if (!flag_param(p, "new_tab")) {
      return std::unexpected(ApiFailure{"bad_request", "give `tab` or `new_tab`"});
    }
    return on_session(loop, [&](LiveSession& s) { return done_or(s.move_pane(*pane, tab)); });
  };
  t["pane.current"] = +[](DaemonLoop& loop, const Json&) {
    return on_session(loop, [](LiveSession& s) { return current_pane(s); });
  };
  t["pane.send_input"] = +[](DaemonLoop& loop, const Json& p) -> Outcome<Json> {
    auto pane = text_param(p, "pane");
    auto text = text_param(p, "text");
    if (!pane) return std::unexpected(pane.error());
    if (!text) return std::unexpected(text.error());
    // The text is passed on with nothing added, so a client that wants a command run must include
    // the carriage return itself.
    return on_session(loop, [&](LiveSession& s) { return done_or(s.send_to_pane(*pane, *text)); });
  };
  t["pane.list"] = +[](DaemonLoop& loop, const Json&) {
    return on_session(loop, [](LiveSession& s) -> Outcome<Json> { return pane_rows(s); });
  };
}

}  // namespace korvo_testing::fake_dasko::live
