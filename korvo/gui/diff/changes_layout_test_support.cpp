/*
 * Reads the width back from the stored ui_state text through its own database handle, so a test
 * compares what was written and not what a window holds in memory.
 */
#include "korvo/gui/diff/changes_layout_test_support.h"

#include "korvo_client/json.h"
#include "korvo_db/db.h"

namespace korvo::gui::testing {

std::optional<double> stored_list_width(const std::filesystem::path& dir) {
  auto db = korvo_db::Db::at(dir);
  auto held = db.conn();
  auto doc = korvo_db::get_text(held.connection(), "ui_state");
  if (!doc || !doc->has_value()) return std::nullopt;
  // The text is parsed afresh on each call, so a later write shows up in the next one.
  const auto json = korvo_client::parse_json_or_discarded(**doc);
  if (!json.contains("layout") || !json["layout"].is_object()) return std::nullopt;
  return json["layout"].value("diff_list_width", -1.0);
}

}  // namespace korvo::gui::testing
