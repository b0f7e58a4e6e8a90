#include "korvo/gui/menubar/status_model.h"

#include <type_traits>

namespace korvo::gui::menubar {
namespace {

std::string joined_pick(std::string_view kind, std::string_view first, std::string_view second) {
  std::string text(kind);
  text += kPickSeparator;
  text += first;
  text += kPickSeparator;
  text += second;
  return text;
}

}  // namespace

std::string pick_text(const StatusPick& pick) {
  return std::visit(
      [](const auto& p) -> std::string {
        using P = std::decay_t<decltype(p)>;
        if constexpr (std::is_same_v<P, PickAgent>) {
          return joined_pick("agent", p.endpoint_key, p.agent_id);
        } else if constexpr (std::is_same_v<P, PickPinned>) {
          return joined_pick("pinned", p.session, p.path);
        } else if constexpr (std::is_same_v<P, PickShow>) {
          return "show";
        } else if constexpr (std::is_same_v<P, PickAbout>) {
          return "about";
        } else if constexpr (std::is_same_v<P, PickUpdates>) {
          return "updates";
        } else if constexpr (std::is_same_v<P, PickEnergy>) {
          return "energy";
        } else {
          return "quit";
        }
      },
      pick);
}

std::optional<StatusPick> parse_pick(std::string_view text) {
  std::vector<std::string_view> fields;
  for (;;) {
    const std::size_t cut = text.find(kPickSeparator);
    fields.push_back(text.substr(0, cut));
    if (cut == std::string_view::npos) break;
    text.remove_prefix(cut + 1);
  }
  const std::string_view kind = fields.front();
  if (kind == "show") return PickShow{};
  if (kind == "about") return PickAbout{};
  if (kind == "updates") return PickUpdates{};
  if (kind == "energy") return PickEnergy{};
  if (kind == "quit") return PickQuit{};
  if (fields.size() < 3) return std::nullopt;
  if (kind == "agent") return PickAgent{std::string(fields[1]), std::string(fields[2])};
  if (kind == "pinned") return PickPinned{std::string(fields[1]), std::string(fields[2])};
  return std::nullopt;
}

std::optional<std::string> agent_tooltip(const StatusAgentRow& row) {
  if (row.status.empty() && row.place.empty()) return std::nullopt;
  if (row.status.empty()) return row.place;
  std::string tip = "[" + row.status + "]";
  if (!row.place.empty()) tip += " " + row.place;
  return tip;
}

std::string pinned_tooltip(const StatusPinnedRow& row) {
  return row.place.empty() ? row.path : row.place + ": " + row.path;
}

}  // namespace korvo::gui::menubar
