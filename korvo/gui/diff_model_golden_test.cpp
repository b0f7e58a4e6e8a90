// The diff model of a scripted daemon's listing, notes and file, written out as text and compared
// with the golden file testdata/diff_model.golden: files, groups, tree rows, flattened rows,
// notes and both display lists.
#include "korvo/gui/diff_model.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "korvo/gui/diff_model_golden_text.h"
#include "korvo_client/diffs.h"
#include "testing/scripted_api.h"

namespace korvo::gui::diff_model {
namespace {

namespace diff = korvo_client::diff;
using testing::render_model;

std::string read_testdata(const std::string& name) {
  std::ifstream in(std::string(KORVO_GUI_TESTDATA) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << "missing test data " << name;
  std::stringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

// The golden file without its comment lines.
std::string golden(const std::string& name) {
  std::istringstream in(read_testdata(name));
  std::string out;
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with("#")) out += line + "\n";
  }
  return out;
}

TEST(DiffModelTest, FixtureMatchesGolden) {
  korvo_testing::ScriptedApi api;
  api.answer_result("diff.list", read_testdata("diff_list.json"));
  api.answer_result("diff.get", read_testdata("diff_get.json"));
  api.answer_result("diff.note.list", read_testdata("diff_notes.json"));

  DiffState state;
  auto changes = diff::diff_list(api.client);
  ASSERT_TRUE(changes) << changes.error().message();
  state.changes = std::move(*changes);
  auto notes = diff::diff_notes(api.client, std::nullopt);
  ASSERT_TRUE(notes) << notes.error().message();
  state.notes = std::move(*notes);
  state.collapsed.insert({Layer::Worktree, "src/util"});
  state.selection = LayerPath{Layer::Staged, "src/Main.rs"};
  refresh_file_notes(state);
  auto file = diff::diff_get(api.client, "src/Main.rs", Layer::Staged);
  ASSERT_TRUE(file) << file.error().message();
  state.loaded = LoadedFile{{Layer::Staged, "src/Main.rs", "f-main"}, *file, {}};
  state.loaded->flat = flatten_diff(*file, {});

  EXPECT_EQ(render_model(state), golden("diff_model.golden"));
}

}  // namespace
}  // namespace korvo::gui::diff_model
