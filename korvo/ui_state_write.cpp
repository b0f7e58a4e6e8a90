// korvo/ui_state_write.cpp — the ui_state document written: each record as its JSON object, and
// the whole document as compact text.
#include "korvo/ui_state.h"

#include "korvo_client/json.h"

namespace korvo::settings {
namespace {

using korvo::internal::f32_json;
using korvo::internal::optional_text_json;
using korvo_client::Json;

}  // namespace

Json to_json(const WindowGeometry& w) {
  Json out = Json::object();
  // The frame has no default of its own; a non-finite coordinate is written as 0.
  out["x"] = f32_json(w.x, 0);
  out["y"] = f32_json(w.y, 0);
  out["width"] = f32_json(w.width, 0);
  out["height"] = f32_json(w.height, 0);
  out["maximized"] = w.maximized;
  out["display"] = optional_text_json(w.display);
  return out;
}

Json to_json(const SavedWorkspace& w) {
  Json out = Json::object();
  out["session"] = optional_text_json(w.session);
  out["endpoint"] = w.endpoint;
  out["path"] = w.path;
  out["name"] = w.name;
  return out;
}

Json to_json(const Layout& l) {
  const Layout defaults;
  Json out = Json::object();
  out["last_session"] = optional_text_json(l.last_session);
  out["last_endpoint"] = optional_text_json(l.last_endpoint);
  out["right_sidebar_visible"] = l.right_sidebar_visible;
  out["right_sidebar_width"] = f32_json(l.right_sidebar_width, defaults.right_sidebar_width);
  out["right_sidebar_tab"] = l.right_sidebar_tab;
  out["diff_list_height"] = f32_json(l.diff_list_height, defaults.diff_list_height);
  out["diff_list_width"] = f32_json(l.diff_list_width, defaults.diff_list_width);
  out["git_list_height"] = f32_json(l.git_list_height, defaults.git_list_height);
  out["files_tree_hidden"] = l.files_tree_hidden;
  return out;
}

Json workspaces_json(const std::vector<SavedWorkspace>& list) {
  Json out = Json::array();
  for (const auto& w : list) out.push_back(to_json(w));
  return out;
}

Json text_map_json(const TextMap& map) {
  Json out = Json::object();
  for (const auto& [k, v] : map) out[k] = v;
  return out;
}

Json folded_json(const FilesFolded& folded) {
  Json out = Json::object();
  for (const auto& [tree, folders] : folded) {
    Json inner = Json::object();
    for (const auto& [folder, paths] : folders) inner[folder] = paths;
    out[tree] = std::move(inner);
  }
  return out;
}

std::string write_ui_state(const UiState& s) {
  Json out = Json::object();
  out["window"] = s.window ? to_json(*s.window) : Json(nullptr);
  out["session_labels"] = text_map_json(s.session_labels);
  out["session_icons"] = text_map_json(s.session_icons);
  out["github_pinned"] = s.github_pinned;
  out["tolka_order"] = s.tolka_order;
  out["pinned_workspaces"] = workspaces_json(s.pinned_workspaces);
  out["recent_workspaces"] = workspaces_json(s.recent_workspaces);
  out["files_folded"] = folded_json(s.files_folded);
  out["layout"] = s.layout ? to_json(*s.layout) : Json(nullptr);
  // Texts that are not UTF-8 are written with U+FFFD rather than failing the save.
  return out.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace korvo::settings
