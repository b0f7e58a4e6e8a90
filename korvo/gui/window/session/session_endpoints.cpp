// korvo/gui/window/session/session_endpoints.cpp — what the sidebar reads of the window's endpoints
// while it switches between them: which are listed, which is current or picked, and the session
// rows' settle offsets (session_switch.cpp carries the switches out).
#include "korvo/gui/window/session/session_switch.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "korvo/gui/layout_springs.h"
#include "korvo/gui/window/session/endpoint_links.h"
#include "korvo/gui/window/session/endpoints.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/machines.h"

namespace korvo::gui {

std::vector<std::optional<std::string>> visible_endpoints(const KorvoView& v) {
  std::vector<std::optional<std::string>> out{std::nullopt};
  for (const auto& m : v.machines) {
    if (m.id == kLocalEndpoint) continue;
    if ((v.current_machine && v.current_machine->id == m.id) || v.links->contains(m.id)) {
      out.emplace_back(m.id);
    }
  }
  return out;
}

std::optional<std::optional<std::string>> endpoint_for_key(const KorvoView& v,
                                                           const std::string& key) {
  for (auto& endpoint : visible_endpoints(v)) {
    if (endpoint_key(endpoint) == key) return endpoint;
  }
  return std::nullopt;
}

bool endpoint_matches_selection(const KorvoView& v, const std::optional<std::string>& endpoint) {
  return (v.core.pending_focus && v.core.pending_focus->endpoint == endpoint) ||
         (v.core.pending_connect && v.core.pending_connect->endpoint == endpoint) ||
         v.connecting_endpoints.contains(endpoint_key(endpoint));
}

bool is_current_endpoint(const KorvoView& v, const std::optional<std::string>& endpoint) {
  if (v.selected_endpoint && endpoint_matches_selection(v, *v.selected_endpoint)) {
    return *v.selected_endpoint == endpoint;
  }
  return v.endpoint == endpoint;
}

bool endpoint_known(const KorvoView& v, const std::string& name) {
  return (v.current_machine && v.current_machine->id == name) || v.links->contains(name) ||
         v.connecting_endpoints.contains(name);
}

float row_settle_offset(const RowSettle& settle, std::string_view name, Instant now) {
  if (!settle.start || now < *settle.start) return 0;
  const auto it = settle.offsets.find(name);
  if (it == settle.offsets.end()) return 0;
  const float tau = std::chrono::duration<float>(now - *settle.start).count() /
                    std::chrono::duration<float>(kRowSettleTime).count();
  if (tau >= 1) return 0;
  return it->second * (1 - spring_progress(tau));
}

bool is_selected_workspace(const KorvoView& v, const std::optional<std::string>& endpoint,
                           const std::string& path, bool selected, Instant now) {
  if (const auto& pick = v.core.optimistic_workspace;
      pick && (now < pick->at || now - pick->at < kOptimisticSelection)) {
    return pick->endpoint == endpoint && pick->path == path;
  }
  return is_current_endpoint(v, endpoint) && selected;
}

std::string endpoint_label_or(const KorvoView& v, const std::optional<std::string>& endpoint,
                              const std::string& item) {
  if (!endpoint) return item;
  return fmt::format("{} ({})", item, endpoint_label(v.machines, endpoint));
}

}  // namespace korvo::gui
