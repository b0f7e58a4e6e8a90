// korvo/gui/files/files_folded_test_support.h — the Files tab's folded sets as korvo.db's
// ui_state document holds them, read for the tests of the folds. Compiled once, in
// files_folded_test_support.cpp, so that those tests do not include the database's header.
//   EXPECT_EQ(stored_folded(w.f.config_dir()).dump(), "{}");
#pragma once

#include <filesystem>

#include "korvo_client/json_fwd.h"

namespace korvo::gui::testing {

// The document's files_folded (null without a ui_state document or that member).
korvo_client::Json stored_folded(const std::filesystem::path& config_dir);

}  // namespace korvo::gui::testing
