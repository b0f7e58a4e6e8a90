/*
 * Reads the ui_state text straight from the database under a config directory, and answers a
 * failed read and an absent document with the same null.
 */
#include "korvo/gui/files/files_folded_test_support.h"

#include "korvo_client/json.h"
#include "korvo_db/db.h"

namespace korvo::gui::testing {

korvo_client::Json stored_folded(const std::filesystem::path& config_dir) {
  auto db = korvo_db::Db::at(config_dir);
  auto held = db.conn();
  auto doc = korvo_db::get_text(held.connection(), "ui_state");
  if (!doc || !doc->has_value()) return nullptr;
  return korvo_client::parse_json_or_discarded(**doc).value("files_folded", korvo_client::Json());
}

}  // namespace korvo::gui::testing
