// Uploads here and over the stand-in ssh.
#include <gtest/gtest.h>

#include <fstream>

#include "korvo/gui/files/here_or_over_ssh.h"
#include "korvo/gui/files/tree_jobs.h"
#include "korvo/gui/files/tree_texts.h"

namespace korvo::gui::files {
namespace {

namespace fs = std::filesystem;

// Uploads here (null host) and through the stand-in ssh, whose remote commands run here.
class UploadAll : public HereOrOverSsh {
 protected:
  void SetUp() override {
    HereOrOverSsh::SetUp();
    fs::create_directories(dir_.path() / "src");
    fs::create_directories(dir_.path() / "in");
  }
  std::string put(const std::string& name) {
    auto path = dir_.path() / "in" / name;
    std::ofstream(path) << name;
    return path.string();
  }
};

TEST_P(UploadAll, CopiesEachPathAndCollectsTheFailures) {
  const std::string dest = (dir_.path() / "src").string() + "/";
  std::ofstream(dir_.path() / "src" / "b.txt") << "already";
  auto report = upload_all(host(), {put("a.txt"), put("b.txt"), put("c.txt")}, dest);
  EXPECT_EQ(report.destination_name, "src");
  EXPECT_EQ(report.uploaded, (std::vector<std::string>{"a.txt", "c.txt"}));
  ASSERT_EQ(report.errors.size(), 1u);
  EXPECT_NE(report.errors[0].find("b.txt"), std::string::npos) << report.errors[0];
  EXPECT_TRUE(fs::exists(dir_.path() / "src" / "a.txt"));
  EXPECT_TRUE(fs::exists(dir_.path() / "src" / "c.txt"));
  auto toasts = upload_toasts(report);
  ASSERT_EQ(toasts.size(), 2u);
  EXPECT_EQ(toasts[0].second, "Uploaded 2 items to src");

  auto none = upload_all(host(), {}, dest);
  EXPECT_TRUE(upload_toasts(none).empty());
}

INSTANTIATE_TEST_SUITE_P(HereAndOverSsh, UploadAll, ::testing::Bool());

}  // namespace
}  // namespace korvo::gui::files
