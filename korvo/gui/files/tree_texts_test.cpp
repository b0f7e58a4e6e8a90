// Names at the ends of paths, moved documents and the tree operations' toasts.
#include "korvo/gui/files/tree_texts.h"

#include <gtest/gtest.h>

namespace korvo::gui::files {
namespace {

TEST(TreeTexts, LastComponentAndMovedPath) {
  EXPECT_EQ(last_component("/srv/src//"), "src");
  EXPECT_EQ(last_component("a.txt"), "a.txt");
  EXPECT_EQ(last_component("/"), "");
  struct Case {
    const char* doc;
    std::optional<std::string> moved;
  };
  const std::vector<Case> cases = {
      {"/a/b", "/a/x"},
      {"/a/b/c/d.txt", "/a/x/c/d.txt"},
      {"/a/bc", std::nullopt},
      {"/z/a/b", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.doc);
    EXPECT_EQ(moved_path(c.doc, "/a/b", "/a/x"), c.moved);
  }
}

TEST(TreeTexts, UploadAndEntryToasts) {
  EXPECT_EQ(upload_start_text({}, "src"), "Nothing to upload");
  EXPECT_EQ(upload_start_text({"/tmp/a.txt"}, "src"), "Uploading a.txt to src…");
  EXPECT_EQ(upload_start_text({"/a", "/b", "/c"}, "src"), "Uploading 3 items to src…");
  EXPECT_TRUE(upload_toasts({{}, {}, "src"}).empty());
  EXPECT_EQ(upload_toasts({{"a.txt"}, {}, "src"}),
            (std::vector<ToastLine>{{ToastLevel::Success, "Uploaded a.txt to src"}}));
  EXPECT_EQ(upload_toasts({{"a", "b"}, {"no x", "no y"}, "src"}),
            (std::vector<ToastLine>{{ToastLevel::Success, "Uploaded 2 items to src"},
                                    {ToastLevel::Error, "no x\nno y"}}));
  EXPECT_EQ(entry_done_text(EntryChange::Created, "/w/x/"), "Created x");
  EXPECT_EQ(entry_done_text(EntryChange::Renamed, "/w/y"), "Renamed to y");
  EXPECT_EQ(entry_done_text(EntryChange::Deleted, "/w/z"), "Deleted z");
}

}  // namespace
}  // namespace korvo::gui::files
