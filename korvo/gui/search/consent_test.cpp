// korvo/gui/search/consent_test.cpp — the consent and sources panel in a window: ticks and the
// Allow button, unticking a machine with indexing allowed (its rows, its line and its chip go; a
// delete that fails stays as its line and is tried again), and turning indexing off with the two
// presses that delete the index, also under a second window's older handle.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "korvo/gui/search/consent_actions.h"
#include "korvo/gui/search/index_pages_state.h"
#include "korvo/gui/search/index_upkeep.h"
#include "korvo/gui/search/search_run.h"
#include "korvo/gui/search/search_test_support.h"
#include "korvo/gui/search/search_window_state.h"
#include "korvo/gui/window/testing/attach_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"
#include "korvo_client/machines.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

using testing::has_toast;
using testing::indexed;
using testing::rows_of;
using testing::SearchTestWindow;
using testing::write_index;

// A saved machine whose ssh never connects: ticking it gives it an error line, not a hang.
korvo_client::machines::MachineInfo unreachable(std::string id) {
  // The id is the caller's, as the tests use it as the key in the settings, the error lines and
  // the chip's name; the other fields are fixed.
  korvo_client::machines::MachineInfo m;
  m.id = std::move(id);
  m.destination = "nowhere";
  m.remote_binary = "/opt/dasko";
  m.enabled = true;
  return m;
}

// Opening the page has already ticked this computer, so the first click here is an untick and
// leaves the list empty. The test then shows that Allow does nothing, ticks again and allows.
TEST(Consent, AllowWaitsForATickAndThenIndexesAndSearches) {
  SearchTestWindow w;
  w.open();
  w.click("korvo-search-source-local");
  EXPECT_TRUE(w.v().settings.index_machines.empty());
  // The test reads the disabled look from the button's opacity, which is 1.0 when it is enabled.
  EXPECT_LT(w.w.style_of("korvo-search-allow")->opacity_factor, 1.0f);
  w.click("korvo-search-allow");
  EXPECT_FALSE(w.v().settings.index_agents) << "no machine ticked: Allow does nothing";
  EXPECT_TRUE(w.shows("korvo-search-consent"));
  w.click("korvo-search-source-local");
  EXPECT_EQ(w.v().settings.index_machines, std::vector<std::string>{"local"});
  w.click("korvo-search-allow");
  EXPECT_TRUE(w.v().settings.index_agents);
  // This and the count below are read before finish_update, because an update's end runs a search
  // of its own. The single search is the one that allowing starts.
  EXPECT_TRUE(w.page().index_update_running);
  EXPECT_EQ(w.page().searches, 1u);
  EXPECT_TRUE(w.shows("korvo-search-results"));
  w.finish_update();
}

TEST(Consent, UntickingAMachineDeletesItsRowsItsLineAndItsChip) {
  // /bin/false exits with a failure at once, so m1's part of the update ends quickly and leaves
  // the error line that the untick must later remove.
  korvo_testing::ScopedEnv ssh({{"DASKO_SSH", "/bin/false"}});
  SearchTestWindow w;
  w.v().machines.push_back(unreachable("m1"));
  w.run([](KorvoView& v, korvo_ui::Context&) { v.settings.index_machines = {"local", "m1"}; });
  w.allow();
  w.finish_update();
  // Both rows are written after the update has ended. m1 could get none from the update itself, as
  // its ssh fails.
  write_index(w.f.config_dir(),
              {indexed("local", "s1", "Fix here"), indexed("m1", "s2", "Fix there")});
  // The rows were written without the page knowing, so it has to search before it can show them or
  // offer the machine chips.
  w.run([](KorvoView& v, korvo_ui::Context&) { search::run_search(v); });
  ASSERT_TRUE(w.page().index_errors.contains("m1")) << "ssh failed for m1";
  // The window's ticks read the saved machines from the daemon, which these windows lack.
  w.run([](KorvoView& v, korvo_ui::Context&) { v.machines.push_back(unreachable("m1")); });
  // The filter is set to m1 so that the untick has something to clear. A filter left on a machine
  // without rows would hide the local session as well.
  w.click("korvo-search-machine-m1");
  ASSERT_EQ(w.page().machine, "m1");

  w.run([](KorvoView& v, korvo_ui::Context&) { search::toggle_source(v, "m1"); });
  EXPECT_EQ(w.v().settings.index_machines, std::vector<std::string>{"local"});
  EXPECT_EQ(rows_of(w.f.config_dir(), "m1"), 0);
  EXPECT_EQ(rows_of(w.f.config_dir(), "local"), 1);
  EXPECT_FALSE(w.page().index_errors.contains("m1"));
  EXPECT_FALSE(w.page().machine);
  // The untick's own search runs without the machine filter, so of the two rows it finds the one
  // that is left, the local one.
  EXPECT_EQ(w.page().results.size(), 1u);
  // With one machine left there is nothing to choose between, so the row of chips goes too.
  EXPECT_FALSE(w.shows("korvo-search-machine-all"));
  // The delete worked and no update was running, so no second delete is owed.
  EXPECT_TRUE(w.page().forget_pending.empty());
}

TEST(Consent, AFailedDeleteStaysAsTheMachinesLineAndIsTriedAgainAtTheNextUpdate) {
  SearchTestWindow w;
  // The untick's own handle cannot open what stands where the index should be.
  const auto db = w.f.config_dir() / "index.db";
  korvo_testing::write_file(db, std::string(4096, 'x'));
  // The settings are written directly instead of through allow(), so that no update starts and the
  // untick is the first thing to meet the bad file. Indexing must be on, as an untick deletes rows
  // only then.
  w.run([](KorvoView& v, korvo_ui::Context&) {
    v.settings.index_agents = true;
    v.settings.index_machines = {"local", "m1"};
    search::toggle_source(v, "m1");
  });
  // The tick goes even though the rows could not be deleted. What is still owed is kept apart, in
  // forget_pending.
  EXPECT_EQ(w.v().settings.index_machines, std::vector<std::string>{"local"});
  ASSERT_TRUE(w.page().index_errors.contains("m1"));
  // Just the start of the message is compared, as the rest is the database's own wording.
  EXPECT_TRUE(w.page().index_errors.at("m1").starts_with("the index database failed: "))
      << w.page().index_errors.at("m1");
  EXPECT_EQ(w.page().forget_pending, std::set<std::string>{"m1"});

  // The bad file gives way to a real index that holds an m1 row, so the retry has something to
  // delete and the row count below can prove it.
  std::filesystem::remove(db);
  write_index(w.f.config_dir(), {indexed("m1", "s2", "Fix there")});
  w.run([](KorvoView& v, korvo_ui::Context&) { search::spawn_index_update(v); });
  // These checks come before finish_update on purpose: the owed deletes are done within
  // spawn_index_update, not when the update ends.
  EXPECT_FALSE(w.page().index_errors.contains("m1"));
  EXPECT_TRUE(w.page().forget_pending.empty());
  EXPECT_EQ(rows_of(w.f.config_dir(), "m1"), 0);
  w.finish_update();
}

// A delete that works is not enough while an update runs, because that update may have read m1's
// sessions already and can write them after the untick. The name therefore stays in forget_pending
// for the next start.
TEST(Consent, AnUntickDuringAnUpdateIsDeletedAgainWhenTheNextStarts) {
  SearchTestWindow w;
  w.allow();
  w.finish_update();
  w.run([](KorvoView& v, korvo_ui::Context&) {
    v.settings.index_machines.push_back("m1");
    v.pages.get<search::SearchPage>().index_update_running = true;  // as if one ran
    search::toggle_source(v, "m1");
  });
  EXPECT_EQ(w.page().forget_pending, std::set<std::string>{"m1"});
  // This row stands for the late write: it lands after the untick has deleted m1's rows.
  write_index(w.f.config_dir(), {indexed("m1", "s2", "written by that update")});
  w.run([](KorvoView& v, korvo_ui::Context&) {
    // No real update will end here, so the mark is lowered by hand before the next one starts.
    v.pages.get<search::SearchPage>().index_update_running = false;
    search::spawn_index_update(v);
  });
  EXPECT_EQ(rows_of(w.f.config_dir(), "m1"), 0);
  EXPECT_TRUE(w.page().forget_pending.empty());
  w.finish_update();
}

TEST(Consent, TheSecondPressDeletesTheIndexAndAsksAgainWithTheTicksKept) {
  SearchTestWindow w;
  w.allow();
  w.finish_update();
  write_index(w.f.config_dir(), {indexed("local", "old", "Old session")});
  // A second window searched too: its handle is open on the file about to go.
  testing::RootWindow other(w.f, QSizeF(1000, 800));
  other.view.update([](KorvoView& v, korvo_ui::Context&) { search::run_search(v); });
  ASSERT_EQ(other.view->pages.get<search::SearchPage>().results.size(), 1u);

  w.run([](KorvoView& v, korvo_ui::Context&) {
    v.pages.get<search::SearchPage>().sources_open = true;
  });
  // One press changes nothing on disk. It arms the button, and the new label is the sign of it.
  w.click("korvo-search-off");
  EXPECT_TRUE(w.page().delete_armed);
  EXPECT_EQ(w.text("korvo-search-off"), "Press again to delete the index");
  // Closing the panel has to disarm, or a single press on a later visit would delete the index.
  w.click("korvo-search-done");
  EXPECT_FALSE(w.page().delete_armed) << "Done disarms";
  EXPECT_TRUE(std::filesystem::exists(w.f.config_dir() / "index.db"));

  w.run([](KorvoView& v, korvo_ui::Context&) {
    v.pages.get<search::SearchPage>().sources_open = true;
  });
  EXPECT_EQ(w.text("korvo-search-off"), "Turn off and delete index");
  // The button starts disarmed again, so both presses are needed: the first arms and the second
  // deletes.
  w.click("korvo-search-off");
  w.click("korvo-search-off");
  // SQLite in WAL mode keeps a log and a shared memory file beside the database, so turning
  // indexing off has to remove all three.
  for (const char* name : {"index.db", "index.db-wal", "index.db-shm"}) {
    EXPECT_FALSE(std::filesystem::exists(w.f.config_dir() / name)) << name;
  }
  EXPECT_TRUE(has_toast(w.v(), "Search index deleted"));
  EXPECT_FALSE(w.v().settings.index_agents);
  // The kept tick is what lets the test press Allow again further down without ticking first.
  EXPECT_EQ(w.v().settings.index_machines, std::vector<std::string>{"local"});
  EXPECT_TRUE(w.page().results.empty());
  EXPECT_EQ(w.page().total, 0u);
  EXPECT_FALSE(w.page().sources_open);
  EXPECT_TRUE(w.v().pages.get<search::SearchWindow>().open);
  EXPECT_TRUE(w.shows("korvo-search-allow")) << "the panel asks again";

  // Allowed again: only what is indexed from now on is found, in either window.
  w.click("korvo-search-allow");
  w.finish_update();
  write_index(w.f.config_dir(), {indexed("local", "new", "New session")});
  other.view.update([](KorvoView& v, korvo_ui::Context&) {
    // Allow was pressed in the first window, so this window's setting is set directly.
    v.settings.index_agents = true;
    search::run_search(v);
  });
  const auto& found = other.view->pages.get<search::SearchPage>().results;
  // On Linux an unlinked file stays readable through a handle that is already open. A window that
  // kept its old handle would find "Old session" here, so the count and the title together show
  // that it reads the new file.
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].title, "New session");
}

TEST(Consent, ADeleteThatFailsSaysWhy) {
  SearchTestWindow w;
  w.allow();
  w.finish_update();
  // Not even root unlinks a folder that holds something.
  std::filesystem::remove(w.f.config_dir() / "index.db-shm");
  // A folder with a file in it now stands under the name of the shared memory file, so unlinking
  // that name fails for every user.
  korvo_testing::write_file(w.f.config_dir() / "index.db-shm" / "x", "x");
  w.run([](KorvoView& v, korvo_ui::Context& cx) {
    search::press_delete(v, cx.app().now());
    search::press_delete(v, cx.app().now());
  });
  // Error 39 is Linux's ENOTEMPTY, so the expected text is tied to that platform. The message
  // names the file that could not go.
  EXPECT_TRUE(has_toast(w.v(),
                        "Couldn't delete the search index: index.db-shm: Directory not "
                        "empty (os error 39)"));
  EXPECT_FALSE(has_toast(w.v(), "Search index deleted"));
  // Indexing is off although the delete failed, and index.db itself is gone: one file that stays
  // behind does not keep the setting on or the database in place.
  EXPECT_FALSE(w.v().settings.index_agents);
  EXPECT_FALSE(std::filesystem::exists(w.f.config_dir() / "index.db"));
}

}  // namespace
}  // namespace korvo::gui
