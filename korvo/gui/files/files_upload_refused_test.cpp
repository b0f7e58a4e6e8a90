// korvo/gui/files/files_upload_refused_test.cpp — the Files tab's uploads on a window that are
// refused (no tree yet, no worker thread) or reported from another machine.
#include "korvo/gui/files/files_tree_ops.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/files/files_test_support.h"
#include "korvo/gui/jobs/files_jobs.h"
#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/layout_springs.h"

namespace korvo::gui {
namespace {

using testing::FilesWindow;
using Strings = std::vector<std::string>;

TEST(FilesUploadRefused, WithoutATreeNoWorkerStartsAndAnotherMachinesReportOnlyToasts) {
  FilesWindow w;
  w.act([](KorvoView& v, korvo_ui::Context&) { v.layout_motion.open = false; });
  {
    // A worker would toast that its thread was refused.
    jobs::RefuseThreadsForTesting refuse;
    w.act([](KorvoView& v, korvo_ui::Context& cx) {
      files::files_upload(v, cx, {"/tmp/x"}, std::nullopt);
    });
  }
  EXPECT_EQ(w.toasts(), Strings{"The file tree has not loaded yet"});

  w.tab().machine = files::Machine{};
  w.post(jobs::UploadDone{{{"a.txt"}, {}, "src"}, files::Machine{"elsewhere"}});
  w.drain();
  EXPECT_EQ(w.toasts().back(), "Uploaded a.txt to src");
  EXPECT_EQ(w.tab().refresh_generation, 0u);
}

}  // namespace
}  // namespace korvo::gui
