// korvo/gui/files/files_document_view_test_support.h — the fixture of the Files tab's document
// view tests: a Files window on a real temporary folder with the documents' own neighbours, whose
// document view is drawn in a test window of its own, and the presses and reads the tests make on
// it. Its members are compiled once, in files_document_view_test_support.cpp.
//   TEST_F(DocView, ...) { open("a.md", "# a\n");  click("korvo-files-doc-edit"); }
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "korvo/gui/files/files_test_support.h"
#include "korvo_ui/harness.h"
#include "testing/temp_dir.h"

namespace korvo::gui::files {
struct OpenDoc;
}  // namespace korvo::gui::files

namespace korvo::gui::testing {

class FilesDocView : public ::testing::Test {
 protected:
  FilesDocView();
  ~FilesDocView() override;
  void SetUp() override;

  // Opens `name` holding `bytes` and waits for its answer.
  void open(const std::string& name, const std::string& bytes);
  void open_path(const std::string& path);
  void type_text(const std::string& text);
  bool has(std::string_view id);
  std::string text_of(std::string_view id);
  void click(std::string_view id);
  files::OpenDoc& doc();

  korvo_testing::TempDir dir_;
  std::string root_;
  FilesWindow w;
  korvo_ui::TestWindow shown;
};

}  // namespace korvo::gui::testing
