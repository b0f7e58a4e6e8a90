// korvo/gui/diff_model_golden_text.h — the diff model written out as text in the form of
// testdata/diff_model.golden, for the golden file test: files, groups, tree rows, flattened rows,
// notes and both display lists. Kept apart from the test so that its formatting is compiled once.
#pragma once

#include <string>

#include "korvo/gui/diff_model.h"

namespace korvo::gui::diff_model::testing {

// The model of the test's fixture as text, in the golden file's form.
std::string render_model(const DiffState& state);

}  // namespace korvo::gui::diff_model::testing
