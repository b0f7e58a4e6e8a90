// korvo/gui/files/files_documents_test_support.h — the fixture of the Files tab's document tests:
// a Files window (files_test_support.h) with the documents' own neighbours, whose tree is a real
// temporary folder, and the steps of a person's work on a document in it. Its members are
// compiled once, in files_documents_test_support.cpp.
//   TEST_F(Docs, ...) { ASSERT_TRUE(open(put("a.txt", "one\n")));  type("two\n");  save(); }
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "korvo/gui/files/files_test_support.h"
#include "testing/temp_dir.h"

namespace korvo::gui::files {
struct OpenDoc;
}  // namespace korvo::gui::files

namespace korvo::gui::testing {

class FilesDocs : public ::testing::Test {
 protected:
  FilesDocs();
  ~FilesDocs() override;
  void SetUp() override;

  // Writes `bytes` to `name` under the root; its path.
  std::string put(const std::string& name, const std::string& bytes);
  // The open document; null when none.
  files::OpenDoc* doc();
  // Shows `path` and drains until it has loaded or failed.
  bool open(const std::string& path);
  std::string editor_text();
  void type(const std::string& text);
  bool save();
  bool has_toast(const std::string& text);
  bool wait_toast(const std::string& text);
  // The key through the window's handler.
  void key(const std::string& name);
  // The next drain checks the stamp at once.
  void stamp_due();

  korvo_testing::TempDir dir_;
  std::string root_;
  FilesWindow w;
};

}  // namespace korvo::gui::testing
