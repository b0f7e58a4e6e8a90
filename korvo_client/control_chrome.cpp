// korvo_client/control_chrome.cpp — the theme and status-bar methods of the request API: params
// written member by member, results read with json_read. Declared in control_agents.h.
#include "korvo_client/control_agents.h"

#include <algorithm>

#include "korvo_client/control.h"
#include "korvo_client/internal/json_read.h"

namespace korvo_client::control {
namespace {

namespace json_read = internal::json_read;

// Only id can cost the row; each other member falls back to its default when missing or mistyped,
// as when an appearance of 3 reads as "dark".
std::optional<ThemeInfo> read_theme(const Json& row) {
  auto id = json_read::optional_text(row, "id");
  if (!id) return std::nullopt;
  ThemeInfo theme;
  theme.id = std::move(*id);
  theme.display_name = json_read::text(row, "display_name");
  theme.description = json_read::text(row, "description");
  theme.author = json_read::text(row, "author");
  theme.appearance = json_read::text(row, "appearance", "dark");
  theme.source = json_read::text(row, "source");
  theme.active = json_read::boolean(row, "active");
  return theme;
}

// Has no way to reject an item, unlike the row readers beside it: an item that is not an object
// gives a default segment, so the segments stay in step with the content array.
BarSegment read_segment(const Json& item) {
  BarSegment segment;
  if (!item.is_object()) return segment;
  segment.tone = json_read::text(item, "tone", "normal");
  const Json* type = json_read::member(item, "type");
  // The type must be known to be a string before get_ref, which does not convert and fails on a
  // value of another type.
  if (type != nullptr && type->is_string() && type->get_ref<const std::string&>() == "separator") {
    // Text sent with a separator is deliberately not read, so it stays empty, while the tone read
    // above is kept.
    segment.separator = true;
  } else {
    segment.text = json_read::text(item, "text");
  }
  return segment;
}

std::optional<BarWidget> read_widget(const Json& row) {
  const Json* content = json_read::array(row, "content");
  // An empty array passes this test and gives a widget without segments; a null pointer means
  // there was no array to read.
  if (content == nullptr) return std::nullopt;
  BarWidget widget;
  widget.key = json_read::text(row, "key");
  widget.region = json_read::text(row, "region");
  widget.content.reserve(content->size());
  for (const Json& item : *content) widget.content.push_back(read_segment(item));
  return widget;
}

}  // namespace

std::expected<Appearance, Error> appearance(ControlClient& client) {
  auto result = client.request("theme.list", Json::object());
  if (!result) return std::unexpected(result.error());
  Appearance out;
  out.themes = json_read::object_rows(*result, "themes", read_theme);
  // Searches the decoded themes, not the raw rows, so an active row dropped for lacking an id can
  // never become current.
  auto active = std::find_if(out.themes.begin(), out.themes.end(),
                             [](const ThemeInfo& theme) { return theme.active; });
  if (active != out.themes.end()) out.current = active->id;
  return out;
}

std::expected<void, Error> select_theme(ControlClient& client, std::string_view id) {
  Json params = Json::object();
  params["id"] = id;
  return client.call("theme.use", params);
}

std::expected<std::vector<BarWidget>, Error> bar_widgets(ControlClient& client) {
  auto result = client.request("ui.bar.list", Json::object());
  if (!result) return std::unexpected(result.error());
  return json_read::object_rows(*result, "widgets", read_widget);
}

}  // namespace korvo_client::control
