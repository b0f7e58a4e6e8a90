// korvo/gui/stats/stats_page_test.cpp — the statistics page in a window: opening on fresh
// settings (the consent, only "Close", keys that do nothing), the figures after an update with the
// window keys, a window without usage, an index.db that is not a database, held figures on a
// later failure, Refresh reading a new session, the menu's Sources and Escape's two steps, and
// the machine panel and prefixes with two machines.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvo/gui/search/index_pages_state.h"
#include "korvo/gui/search/search_index.h"
#include "korvo/gui/stats/stats_load.h"
#include "korvo/gui/stats/stats_page_state.h"
#include "korvo/gui/stats/stats_test_support.h"
#include "korvo/gui/stats/stats_window.h"
#include "korvo/gui/stats/stats_window_state.h"
#include "korvo/gui/window/palette/palette_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_calls.h"
#include "korvo_ui/window.h"
#include "korvo_client/machines.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

using testing::StatsTestWindow;
using testing::unix_now;
using testing::used;
using testing::write_usage;

std::vector<std::string> stats_menu_labels(const KorvoView& v) {
  std::vector<std::string> labels;
  for (const auto& entry : stats::stats_menu_entries(v)) labels.emplace_back(entry.label);
  return labels;
}

// Indexing allowed from the search page, its first update over, then `items` in the index and
// the statistics page opened.
void open_stats_with(StatsTestWindow& w, const std::vector<korvo_index::store::SessionWithUsage>& items) {
  // The first update is over before the items are written, and they are written before the page
  // opens, so the read made on opening finds them.
  w.allow();
  w.finish_update();
  write_usage(w.f.config_dir(), items);
  w.open_stats();
  w.finish_update();
}

// The number of the hour since the Unix epoch, the unit of the usage buckets, not an hour of the
// day: 24 * 20 gives the hour 20 days back.
std::int64_t stats_hours_ago(std::int64_t hours) { return unix_now() / 3600 - hours; }

TEST(StatsPage, OnFreshSettingsTheConsentShowsTheMenuHoldsOnlyCloseAndKeysDoNothing) {
  StatsTestWindow w;
  w.open_stats();
  EXPECT_TRUE(w.shows("korvo-page-stats"));
  EXPECT_TRUE(w.shows("korvo-search-consent"));
  EXPECT_FALSE(w.shows("korvo-stats-range"));
  EXPECT_EQ(w.v().settings.index_machines, std::vector<std::string>{"local"});
  EXPECT_EQ(stats_menu_labels(w.v()), std::vector<std::string>{"Close"});
  // The key handler returns before select_window while indexing is not allowed, so the window
  // keeps its default and no read starts that could create index.db.
  w.stats_key("2");
  EXPECT_EQ(w.stats().window, stats::UsageRange::Week);
  EXPECT_FALSE(w.stats().stats.has_value());
  EXPECT_FALSE(std::filesystem::exists(w.f.config_dir() / "index.db"));
  w.click("korvo-stats-menu");
  // Entries are numbered from 0 in the order of the menu. Here Close is the only one; with
  // indexing allowed, 0 would be Refresh.
  w.click("korvo-stats-menu-0");
  EXPECT_FALSE(w.shows("korvo-page-stats")) << "Close leaves the page";
}

TEST(StatsPage, FiguresAfterTheUpdateAndTheWindowKeysReadAgain) {
  StatsTestWindow w;
  open_stats_with(w, {used("m1", "s1", "/work/app", stats_hours_ago(1), 1200, 1'230'000),
                used("m1", "s2", "/work/web", stats_hours_ago(24 * 20), 800)});
  ASSERT_TRUE(w.stats().stats.has_value());
  // The texts of a tile are joined without spaces: the label, \"1\" for the sessions and \"1
  // turns\". The session of 20 days ago lies outside the week; with it the tile reads 2 and \"2
  // turns\".
  EXPECT_EQ(w.text("korvo-stats-tile-3"), "SESSIONS11 turns");
  // 1,230,000 micro-dollars make $1.23 and 1,200 tokens 1.20K.
  EXPECT_EQ(w.text("korvo-stats-agent-0"), "Claude$1.23 · 1.20K tokens · 1 sessions");
  EXPECT_EQ(stats_menu_labels(w.v()), (std::vector<std::string>{"Refresh", "Sources", "Close"}));

  w.stats_key("2");
  EXPECT_EQ(w.stats().window, stats::UsageRange::Month);
  EXPECT_EQ(w.text("korvo-stats-tile-3"), "SESSIONS22 turns");
  w.click("korvo-stats-range-All time");
  EXPECT_EQ(w.stats().window, stats::UsageRange::All);
  w.stats_key("1");
  EXPECT_EQ(w.text("korvo-stats-tile-3"), "SESSIONS11 turns");

  // A new session, then Refresh: the update's end reads the figures again.
  write_usage(w.f.config_dir(), {used("m1", "s3", "/work/app", stats_hours_ago(2), 10)});
  // The key only starts an index update and does not read the figures itself, so the update has to
  // finish before the tile can change. The week then holds s1 and s3.
  w.stats_key("r");
  w.finish_update();
  EXPECT_EQ(w.text("korvo-stats-tile-3"), "SESSIONS22 turns");
}

TEST(StatsPage, AWindowWithoutUsageSaysSoAndALongerOneShowsTheFigures) {
  StatsTestWindow w;
  // Forty days back is outside the default week but inside the third window, which key 3 picks
  // below.
  open_stats_with(w, {used("m1", "s1", "/work/app", stats_hours_ago(24 * 40), 500)});
  EXPECT_EQ(w.text("korvo-stats-state"),
            "No usage in this windowPick a longer window, or use an agent and refresh.");
  // Sets the flag by hand, with no update behind it, to see the same empty page as it looks while
  // an update runs.
  w.run([](KorvoView& v, korvo_ui::Context&) {
    v.pages.get<search::SearchPage>().index_update_running = true;
  });
  // A position of 0 means that the text begins with these words; what follows them is left open.
  EXPECT_EQ(w.text("korvo-stats-state").find("Reading your sessions…"), 0u);
  w.run([](KorvoView& v, korvo_ui::Context&) {
    v.pages.get<search::SearchPage>().index_update_running = false;
  });
  w.stats_key("3");
  EXPECT_TRUE(w.shows("korvo-stats-tiles"));
}

TEST(StatsPage, AnIndexThatIsNotADatabaseShowsItsErrorInsteadOfReadingForever) {
  StatsTestWindow w;
  w.allow();
  w.finish_update();
  // The search's own handle is let go before its file is replaced. The -wal and -shm files are
  // SQLite's companions of the old database and must not stay beside the new bytes.
  w.v().pages.get<search::SearchIndex>().handle.reset();
  std::filesystem::remove(w.f.config_dir() / "index.db-wal");
  std::filesystem::remove(w.f.config_dir() / "index.db-shm");
  // 4,096 bytes of x lack the header of a SQLite file. Whether the open or the first query fails,
  // run() hands back the failure's text.
  korvo_testing::write_file(w.f.config_dir() / "index.db", std::string(4096, 'x'));
  w.open_stats();
  ASSERT_TRUE(w.stats().error.has_value());
  EXPECT_FALSE(w.stats().stats.has_value());
  const std::string state = w.text("korvo-stats-state");
  EXPECT_EQ(state.find("Couldn't read the statistics"), 0u) << state;
  // The page shows the text of the failure itself, not just the general heading.
  EXPECT_NE(state.find(*w.stats().error), std::string::npos) << state;
}

TEST(StatsPage, HeldFiguresStayWhenALaterReadFails) {
  korvo_testing::TempDir dir;
  {
    // The block closes the writing handle before the page opens its own.
    auto index = korvo_index::Index::open(dir.path() / "index.db");
    ASSERT_TRUE(index);
    ASSERT_TRUE(index->upsert_with_usage({used("local", "s1", "/w", unix_now() / 3600, 5)}));
  }
  stats::StatsPage page;
  stats::load_stats(page, dir.path() / "index.db", unix_now());
  ASSERT_TRUE(page.stats.has_value());
  EXPECT_EQ(page.stats->range.sessions, 1u);
  // A load with a handle reads through it and never looks at its path, so without the reset the
  // broken file would not be opened and the read would work.
  page.index.reset();
  korvo_testing::write_file(dir.path() / "broken.db", std::string(4096, 'x'));
  stats::load_stats(page, dir.path() / "broken.db", unix_now());
  EXPECT_TRUE(page.error.has_value());
  ASSERT_TRUE(page.stats.has_value());
  EXPECT_EQ(page.stats->range.sessions, 1u);
  // Drops a handle of broken.db, should the failed read have given one back, so that the next load
  // opens index.db.
  page.index.reset();
  stats::load_stats(page, dir.path() / "index.db", unix_now());
  EXPECT_FALSE(page.error.has_value()) << "a read that works clears the failure";
}

TEST(StatsPage, AReadRunsOffTheWindowAndItsResultRedrawsThePage) {
  StatsTestWindow w;
  w.allow();
  w.finish_update();
  write_usage(w.f.config_dir(), {used("m1", "s1", "/work/app", stats_hours_ago(1), 100),
                                 used("m1", "s2", "/work/web", stats_hours_ago(24 * 20), 100)});
  // Opens the page without taking the read's result, which leaves the page in the state between
  // the start of the read and its end.
  w.run([](KorvoView& v, korvo_ui::Context& cx) { calls::open_insights(v, cx); });
  // The window draws while the read runs: the page says it is reading.
  EXPECT_FALSE(w.stats().stats.has_value());
  EXPECT_EQ(w.text("korvo-stats-state").find("Reading your sessions…"), 0u);
  w.take_reads();
  EXPECT_EQ(w.text("korvo-stats-tile-3"), "SESSIONS11 turns");

  // Held figures stay on show until the next read's result arrives.
  w.run([](KorvoView& v, korvo_ui::Context& cx) {
    // Calls the key handler directly and leaves the result waiting, so that the old figures can be
    // seen with the new window already chosen.
    stats::stats_page_keys(v, testing::palette_press("2"), cx);
  });
  EXPECT_EQ(w.text("korvo-stats-tile-3"), "SESSIONS11 turns");
  w.take_reads();
  EXPECT_EQ(w.text("korvo-stats-tile-3"), "SESSIONS22 turns");
}

// Buckets keep the hour and no minutes, so the start of the bucket is what gets shifted: 00:00 UTC
// plus 5:30 is 05:30, which counts in hour 5 whatever the minute of the turn. Dividing the time by
// 86,400 before multiplying by 24 cuts it down to the last midnight UTC.
TEST(StatsPage, AtPlusFiveThirtyATurnAtTwentyToOneUtcCountsInFiveAm) {
  StatsTestWindow w;
  // The bucket of the last midnight UTC holds a turn at 00:40.
  open_stats_with(w, {used("m1", "s1", "/work/app", unix_now() / 86400 * 24, 100)});
  w.run([](KorvoView& v, korvo_ui::Context&) {
    v.pages.get<stats::StatsPage>().utc_offset_seconds = 5 * 3600 + 30 * 60;
    // The offset is copied into the load when a read begins, so it has to be set first; the
    // figures already held were counted with the old one.
    stats::reload_stats(v);
  });
  w.take_reads();
  ASSERT_EQ(w.stats().stats->clock[5], 1u);
  // The tooltip needs these steps in order: the pointer over the hour, the test clock moved past
  // the delay, the due task run, then a new frame to show it.
  w.w.window.hover("korvo-clock-hit-5");
  w.f.clock.advance(korvo_ui::kTooltipDelay + std::chrono::milliseconds(50));
  w.f.ui().run_due_tasks();
  w.redraw();
  // The only turn there is makes up the whole day, hence 100.0%.
  EXPECT_EQ(w.text("korvo-tooltip"), "5 AM – 6 AM1 turns100.0% of the day");
  EXPECT_NE(w.text("korvo-stats-clock").find("5 AMbusiest hour"), std::string::npos);
}

TEST(StatsLoad, TheNewestReadWinsAndAnOvertakenOneOnlyGivesBackItsHandle) {
  korvo_testing::TempDir dir;
  {
    auto index = korvo_index::Index::open(dir.path() / "index.db");
    ASSERT_TRUE(index);
    // The second session is 40 days old, which tells the two reads apart: all time counts 2
    // sessions, a week 1.
    ASSERT_TRUE(index->upsert_with_usage({used("local", "s1", "/w", unix_now() / 3600, 5),
                                          used("local", "s2", "/w", unix_now() / 3600 - 24 * 40, 5)}));
  }
  stats::StatsPage page;
  stats::load_stats(page, dir.path() / "index.db", unix_now());
  ASSERT_TRUE(page.index.has_value());
  page.window = stats::UsageRange::Week;
  // Takes the handle and number 2, after number 1 of the load above. The load holds its own copy
  // of the window, so the change to all time below does not reach it.
  stats::StatsLoad older = stats::begin_load(page, dir.path() / "index.db", unix_now());
  EXPECT_FALSE(page.index.has_value()) << "lent to the read";
  page.window = stats::UsageRange::All;
  // The page has no handle to lend at this point, so this read, number 3, opens the file for
  // itself.
  stats::StatsLoad newer = stats::begin_load(page, dir.path() / "index.db", unix_now());
  // The newer read ends first and leaves its handle with the page. The older one then finds a
  // handle in place, so its own goes away with its result.
  stats::finish_load(page, std::move(newer).run());
  stats::finish_load(page, std::move(older).run());
  ASSERT_TRUE(page.stats.has_value());
  EXPECT_EQ(page.stats->range.sessions, 2u) << "the older, one-week read was dropped";
  EXPECT_TRUE(page.index.has_value());

  // A failing newest read keeps the held figures and says why; an overtaken failure says nothing.
  korvo_testing::write_file(dir.path() / "blocker", "a file where a folder would be");
  // A path below a plain file cannot be opened, so both loads fail at the open.
  const auto unreadable = dir.path() / "blocker" / "index.db";
  // With the handle still held the first load would read the old index through it and succeed.
  page.index.reset();
  stats::StatsLoad overtaken = stats::begin_load(page, unreadable, unix_now());
  stats::StatsLoad newest = stats::begin_load(page, unreadable, unix_now());
  // Its number is already behind the page's, so finish_load returns before it looks at the
  // failure.
  stats::finish_load(page, std::move(overtaken).run());
  EXPECT_FALSE(page.error.has_value());
  stats::finish_load(page, std::move(newest).run());
  EXPECT_TRUE(page.error.has_value());
  ASSERT_TRUE(page.stats.has_value());
  EXPECT_EQ(page.stats->range.sessions, 2u);
}

TEST(StatsPage, SourcesFromTheMenuThenEscapeClosesThePanelAndThenThePage) {
  StatsTestWindow w;
  open_stats_with(w, {used("m1", "s1", "/work/app", stats_hours_ago(1), 100)});
  w.click("korvo-stats-menu");
  ASSERT_TRUE(w.shows("korvo-stats-menu-list"));
  // Sources is the second entry, after Refresh. Choosing it hides the figures and takes both
  // Refresh and Sources off the menu.
  w.click("korvo-stats-menu-1");
  EXPECT_TRUE(w.page().sources_open);
  EXPECT_TRUE(w.shows("korvo-search-consent"));
  EXPECT_FALSE(w.shows("korvo-stats-range"));
  EXPECT_EQ(stats_menu_labels(w.v()), std::vector<std::string>{"Close"});
  w.stats_key("2");
  EXPECT_EQ(w.stats().window, stats::UsageRange::Week) << "no window keys over the sources";
  // While the sources are open the key closes only them and the page stays.
  w.stats_key("escape");
  EXPECT_FALSE(w.page().sources_open);
  EXPECT_TRUE(w.shows("korvo-stats-tiles"));
  // The same branch of the key handler serves q and Escape; with the sources closed it now closes
  // the page.
  w.stats_key("q");
  EXPECT_FALSE(w.v().pages.get<stats::StatsWindow>().open);
  EXPECT_FALSE(w.shows("korvo-page-stats"));
}

TEST(StatsPage, TwoMachinesShowTheMachinePanelAndProjectPrefixesUnlessOneIsChosen) {
  StatsTestWindow w;
  open_stats_with(w, {used("m1", "s1", "/work/app", stats_hours_ago(1), 900),
                used("m2", "s2", "/work/web", stats_hours_ago(1), 100)});
  // The saved machines come from the daemon, which these windows lack; ticked after the
  // update, which would reach for them over ssh.
  w.run([](KorvoView& v, korvo_ui::Context&) {
    korvo_client::machines::MachineInfo m;
    m.id = "m1";
    m.label = "Build box";
    m.destination = "build@box";
    m.remote_binary = "/opt/dasko";
    m.enabled = true;
    v.machines.push_back(m);
    // m2 has usage in the index but no saved entry with a label, so its projects are prefixed with
    // the bare id.
    v.settings.index_machines = {"local", "m1"};
  });
  EXPECT_TRUE(w.shows("korvo-stats-by-machine-0"));
  // m1, with 900 tokens against 100, is expected in the first row, under its label instead of its
  // id.
  EXPECT_EQ(w.text("korvo-stats-by-machine-0").find("Build box"), 0u);
  EXPECT_NE(w.text("korvo-stats-project-0").find("Build box · "), std::string::npos)
      << w.text("korvo-stats-project-0");
  EXPECT_NE(w.text("korvo-stats-project-1").find("m2 · "), std::string::npos);

  w.run([](KorvoView& v, korvo_ui::Context&) {
    // Set ahead of the reload, because the load copies the machine when it begins. With one
    // machine chosen there is nothing to compare or tell apart, so the panel and the prefixes go.
    v.pages.get<stats::StatsPage>().machine = "m1";
    stats::reload_stats(v);
  });
  w.take_reads();
  EXPECT_FALSE(w.shows("korvo-stats-by-machine-0"));
  EXPECT_EQ(w.text("korvo-stats-project-0").find("Build box"), std::string::npos);
}

}  // namespace
}  // namespace korvo::gui
