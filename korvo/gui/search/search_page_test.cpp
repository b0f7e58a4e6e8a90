// korvo/gui/search/search_page_test.cpp — the session search in a window: opening on fresh
// settings, one search per changed text, the chips and the machine labels, the rows' ages, the
// selection after a search, an index that is not a database, the keys, the menu's entries, and a
// found session opened and closed again.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/search/index_pages_state.h"
#include "korvo/gui/search/result_rows.h"
#include "korvo/gui/search/search_index.h"
#include "korvo/gui/search/search_menu.h"
#include "korvo/gui/search/search_run.h"
#include "korvo/gui/search/search_test_support.h"
#include "korvo/gui/search/search_window_state.h"
#include "korvo/gui/session_view/session_view.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/json.h"
#include "korvo_client/machines.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

using korvo_index::model::Agent;
using testing::indexed;
using testing::SearchTestWindow;
using testing::write_index;

std::vector<std::string> titles(const search::SearchPage& page) {
  std::vector<std::string> out;
  for (const auto& s : page.results) out.push_back(s.title);
  return out;
}

// Indexing allowed, its first update over (it reads the test's empty home), then `sessions` in
// the index and searched.
void allow_with(SearchTestWindow& w, const std::vector<korvo_index::IndexedSession>& sessions) {
  // The first update has to end before the sessions are written, so that the worker and the test
  // do not work on the index at the same time.
  w.allow();
  w.finish_update();
  write_index(w.f.config_dir(), sessions);
  // write_index changes only the file; the page keeps its old rows until a search reads it.
  w.run([](KorvoView& v, korvo_ui::Context&) { search::run_search(v); });
}

korvo_client::machines::MachineInfo build_box() {
  korvo_client::machines::MachineInfo m;
  // The id is the name that the ticks and the indexed sessions use for this machine; the label is
  // what the chips and rows show.
  m.id = "m1";
  m.label = "Build box";
  m.destination = "build@box";
  m.remote_binary = "/opt/dasko";
  m.enabled = true;
  return m;
}

// The tick for this computer is only a preset and is no consent: index_agents stays off, so no
// update starts and no index file appears.
TEST(SearchPage, OpeningOnFreshSettingsTicksThisComputerAndReadsNothing) {
  SearchTestWindow w;
  w.open();
  EXPECT_TRUE(w.shows("korvo-search-consent"));
  EXPECT_EQ(w.v().settings.index_machines, std::vector<std::string>{"local"});
  EXPECT_FALSE(w.v().settings.index_agents);
  const auto saved = korvo_client::parse_json_or_discarded(
      korvo_testing::read_file(w.f.config_dir() / "settings.json"));
  EXPECT_EQ(saved["index_machines"], korvo_client::Json::array({"local"}));
  // The default is true, so a missing key would fail here: the saved file has to say false itself.
  EXPECT_NE(saved.value("index_agents", true), true);
  EXPECT_FALSE(std::filesystem::exists(w.f.config_dir() / "index.db"));
  EXPECT_FALSE(w.page().index_update_running);
  EXPECT_EQ(w.page().searches, 0u);
  EXPECT_EQ(w.w.style_of("korvo-search-allow")->opacity_factor, 1.0f);
}

TEST(SearchPage, EachChangeOfTheTextSearchesOnceAndAnArrowNone) {
  SearchTestWindow w;
  // The falling times make the order of an empty query visible, with the latest change first.
  allow_with(w, {indexed("local", "s1", "Fix the login page", 3000),
                 indexed("local", "s2", "Fix flaky tests", 2000),
                 indexed("local", "s3", "Write the docs", 1000)});
  EXPECT_EQ(titles(w.page()),
            (std::vector<std::string>{"Fix the login page", "Fix flaky tests", "Write the docs"}));
  EXPECT_EQ(w.page().total, 3u);
  const std::uint64_t before = w.page().searches;
  w.type("fix");
  // Three typed letters are three changes of the text, hence three searches.
  EXPECT_EQ(w.page().searches, before + 3);
  EXPECT_EQ(w.page().query, "fix");
  EXPECT_EQ(titles(w.page()), (std::vector<std::string>{"Fix the login page", "Fix flaky tests"}));
  w.w.window.key("down");
  EXPECT_EQ(w.page().searches, before + 3);
  EXPECT_EQ(w.page().selected, 1u);
  // The text is now "fix login". "Fix flaky tests" has only the first of the two words and drops
  // out.
  w.type(" login");
  EXPECT_EQ(titles(w.page()), std::vector<std::string>{"Fix the login page"});
  EXPECT_EQ(w.page().selected, 0u) << "a new text starts at the first row";
  EXPECT_EQ(w.text("korvo-search-row-0").find("Fix the login page"), 0u);
  EXPECT_FALSE(w.shows("korvo-search-row-1"));
}

TEST(SearchPage, MachineChipsAndLabelsOnlyWithTwoTickedSources) {
  SearchTestWindow w;
  // The session on m1 is in the index although only this computer is ticked, so row 1 exists and
  // the lack of its label can be checked.
  allow_with(w, {indexed("local", "s1", "Fix here", 3000),
                 indexed("m1", "s2", "Fix there", 2000, Agent::Pi)});
  // The window's ticks read the saved machines from the daemon, which these windows lack.
  w.run([](KorvoView& v, korvo_ui::Context&) { v.machines.push_back(build_box()); });
  // The machine is saved now but not ticked. That leaves one ticked source, and two are needed for
  // chips and labels.
  EXPECT_FALSE(w.shows("korvo-search-machine-all"));
  EXPECT_EQ(w.text("korvo-search-row-1").find("Build box"), std::string::npos);

  w.run([](KorvoView& v, korvo_ui::Context&) {
    v.settings.index_machines = {"local", "m1"};
    search::run_search(v);
  });
  EXPECT_EQ(w.text("korvo-search-machine-all"), "All machines");
  EXPECT_EQ(w.text("korvo-search-machine-local"), "This computer");
  EXPECT_EQ(w.text("korvo-search-machine-m1"), "Build box");
  // "main" is the session's branch, so this also checks that the machine's label comes after it.
  EXPECT_NE(w.text("korvo-search-row-0").find("main · This computer"), std::string::npos)
      << w.text("korvo-search-row-0");
  EXPECT_NE(w.text("korvo-search-row-1").find("main · Build box"), std::string::npos);

  const std::uint64_t before = w.page().searches;
  w.click("korvo-search-machine-m1");
  EXPECT_EQ(w.page().machine, "m1");
  EXPECT_EQ(titles(w.page()), std::vector<std::string>{"Fix there"});
  w.click("korvo-search-machine-m1");
  // A second click on a chip does not switch its filter off; that takes the "all" chip.
  EXPECT_EQ(w.page().machine, "m1") << "the active chip stays active";
  w.click("korvo-search-machine-all");
  EXPECT_FALSE(w.page().machine);
  w.click("korvo-search-agent-pi");
  EXPECT_EQ(w.page().agent, Agent::Pi);
  EXPECT_EQ(titles(w.page()), std::vector<std::string>{"Fix there"});
  w.click("korvo-search-agent-claude");
  EXPECT_EQ(w.page().agent, Agent::Claude) << "Claude replaces Pi";
  EXPECT_EQ(titles(w.page()), std::vector<std::string>{"Fix here"});
  w.click("korvo-search-agent-all");
  EXPECT_FALSE(w.page().agent);
  // The six are m1 twice, all machines, Pi, Claude and all agents. The second click on m1 counts
  // too, although it changes no filter.
  EXPECT_EQ(w.page().searches, before + 6) << "each click searches";
}

TEST(SearchPage, RowsTellTheirAgeByTheWallClock) {
  SearchTestWindow w;
  const std::int64_t now = 1'800'000'000;
  const struct {
    std::int64_t ago;
    // The cases sit around the steps of the scale: 59 s is under a minute, 61 s is one full
    // minute, and 8 days are one full week. The last session changed 30 s after `now`, as happens
    // when two clocks differ, and counts as "now" instead of getting a negative age.
    const char* age;
  } kCases[] = {{59, "now"}, {61, "1m"}, {3 * 3600, "3h"}, {8 * 86400, "1w"}, {-30, "now"}};
  // The results are put in directly and `now` is passed in, so neither the index nor the real
  // clock has a part in the ages.
  for (const auto& c : kCases) {
    w.page().results.push_back(indexed("local", "s", "t", now - c.ago));
  }
  const auto rows = search::result_rows(w.v(), now);
  ASSERT_EQ(rows.size(), std::size(kCases));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(kCases[i].ago);
    EXPECT_EQ(rows[i].age, kCases[i].age);
  }
}

TEST(SearchPage, ASearchClampsTheSelectionToItsRows) {
  SearchTestWindow w;
  std::vector<korvo_index::IndexedSession> sessions;
  for (int i = 0; i < 9; ++i) {
    // Sessions 0 to 5 belong to Claude and 6 to 8 to Pi, so the filter for Pi leaves 3 of the 9
    // rows.
    sessions.push_back(indexed("local", "s" + std::to_string(i), "alpha", 100 + i,
                               i < 6 ? Agent::Claude : Agent::Pi));
  }
  allow_with(w, sessions);
  // The filter changes while row 7 is selected; the query (and the field) stay empty.
  const struct {
    std::optional<std::string> machine;
    std::optional<Agent> agent;
    // With 3 rows the selected row 7 is cut to the last one, 2; with no rows it becomes 0.
    std::size_t rows, selected;
  } kCases[] = {{std::nullopt, Agent::Pi, 3, 2}, {"elsewhere", std::nullopt, 0, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.rows);
    w.run([&](KorvoView& v, korvo_ui::Context&) {
      auto& page = v.pages.get<search::SearchPage>();
      // Set again for each case, because the search before it has already moved the selection.
      page.selected = 7;
      // Both filters are written each time, so the second case does not inherit the agent of the
      // first.
      page.machine = c.machine;
      page.agent = c.agent;
      search::run_search(v);
    });
    EXPECT_EQ(w.page().results.size(), c.rows);
    EXPECT_EQ(w.page().selected, c.selected);
  }
  // The last case has left no rows and the query is empty, so the list shows its text for an empty
  // index. The heading and the hint are separate elements, which is why no space stands between
  // them.
  EXPECT_EQ(w.text("korvo-search-list"),
            "No sessions yetSessions from Claude and Pi show up here once they have a prompt.")
      << "filters that leave nothing with an empty query";
}

TEST(SearchPage, AnIndexThatIsNotADatabaseShowsItsErrorAndKeepsTheRows) {
  SearchTestWindow w;
  allow_with(w, {indexed("local", "s1", "Fix the login page")});
  ASSERT_EQ(w.page().results.size(), 1u);
  // The file is replaced by something else; the page's next open of it fails.
  w.v().pages.get<search::SearchIndex>().handle.reset();
  // SQLite keeps its write-ahead log and shared memory beside the database. Both go, so that
  // nothing of the old database is left next to the new file.
  std::filesystem::remove(w.f.config_dir() / "index.db-wal");
  std::filesystem::remove(w.f.config_dir() / "index.db-shm");
  // A page of x has no SQLite header, so it cannot be taken for an empty database.
  korvo_testing::write_file(w.f.config_dir() / "index.db", std::string(4096, 'x'));
  w.run([](KorvoView& v, korvo_ui::Context&) { search::run_search(v); });
  ASSERT_TRUE(w.page().index_errors.contains("index"));
  // Only the start is compared, since the rest of the text is the detail of the failure.
  EXPECT_TRUE(w.page().index_errors.at("index").starts_with("the index database failed: "));
  EXPECT_EQ(w.page().results.size(), 1u) << "the rows of the last search stay";
  EXPECT_NE(w.text("korvo-search-results").find("index: the index database failed: "),
            std::string::npos);
  EXPECT_TRUE(w.shows("korvo-search-row-0"));

  // With the file gone the next search starts on a new, empty index. That is a success, so the
  // error line goes and the old rows are replaced by none.
  std::filesystem::remove(w.f.config_dir() / "index.db");
  w.run([](KorvoView& v, korvo_ui::Context&) { search::run_search(v); });
  EXPECT_FALSE(w.page().index_errors.contains("index")) << "a search that works drops the line";
  EXPECT_TRUE(w.page().results.empty());
}

TEST(SearchPage, EscapeClosesThePageOnTheConsentAndThePanelOnTheSources) {
  SearchTestWindow w;
  w.open();
  // There is no consent yet, so this Escape goes straight to closing the page.
  w.key("escape");
  EXPECT_FALSE(w.v().pages.get<search::SearchWindow>().open);

  w.allow();
  w.run([](KorvoView& v, korvo_ui::Context&) {
    v.pages.get<search::SearchPage>().sources_open = true;
    v.pages.get<search::SearchPage>().delete_armed = true;
  });
  // The sources panel is drawn under the same key as the consent, so this finds the panel although
  // indexing is allowed.
  EXPECT_TRUE(w.shows("korvo-search-consent"));
  // The first Escape takes only the panel and its armed delete; the page needs another one.
  w.key("escape");
  EXPECT_TRUE(w.v().pages.get<search::SearchWindow>().open);
  EXPECT_FALSE(w.page().sources_open);
  EXPECT_FALSE(w.page().delete_armed);
  EXPECT_TRUE(w.shows("korvo-search-results"));
  // Raised by hand to show that closing the page by key lowers the menu's flag as well.
  w.run(
      [](KorvoView& v, korvo_ui::Context&) { v.pages.get<search::SearchPage>().menu_open = true; });
  w.key("escape");
  EXPECT_FALSE(w.v().pages.get<search::SearchWindow>().open);
  EXPECT_FALSE(w.page().menu_open);
}

TEST(SearchPage, KeysMoveWithinTheRowsAndEnterOpensTheSelectedOne) {
  SearchTestWindow w;
  allow_with(w, {indexed("local", "s1", "First", 3000), indexed("local", "s2", "Second", 2000)});
  w.key("up");
  EXPECT_EQ(w.page().selected, 0u) << "up on the first row keeps it";
  w.key("down");
  w.key("down");
  EXPECT_EQ(w.page().selected, 1u) << "down on the last row keeps it";
  // A key that the page does not know leaves the selection alone.
  w.key("x");
  EXPECT_EQ(w.page().selected, 1u);
  w.key("enter");
  // A reference to the window's own state, so the checks further down see each later opening and
  // closing.
  const auto& session = w.v().pages.get<session_view::SessionView>();
  ASSERT_TRUE(session.is_open());
  EXPECT_EQ(session.session->title, "Second");
  EXPECT_EQ(session.origin, session_view::PageOrigin::Search);
  EXPECT_NE(session.status.message, session_view::kReadingOff)
      << "indexing allowed is the consent to read the transcript";
  EXPECT_TRUE(w.shows("korvo-session-page"));
  // The row below the session must not move: while a session opened from the search is shown, the
  // arrows end in the session branch.
  w.key("down");
  EXPECT_EQ(w.page().selected, 1u) << "only escape while the session is shown";
  w.key("escape");
  EXPECT_FALSE(session.is_open());
  EXPECT_TRUE(w.shows("korvo-search-row-1"));
  EXPECT_TRUE(w.v().pages.get<search::SearchWindow>().open);

  // A click does in one step what the arrows and Enter do in two: it selects the row, which was 1
  // until now, and opens it.
  w.click("korvo-search-row-0");
  EXPECT_EQ(w.page().selected, 0u);
  ASSERT_TRUE(session.is_open());
  EXPECT_EQ(session.session->title, "First");
}

TEST(SearchMenu, TheEntriesFollowTheConsentAndEachDoesItsPart) {
  SearchTestWindow w;
  // Asks for the entries anew on each call, so it follows the consent as the test changes it.
  const auto labels = [&] {
    std::vector<std::string_view> out;
    for (const auto& e : search::search_menu_entries(w.v())) out.push_back(e.label);
    return out;
  };
  // Runs an entry by its label through the same function pointer that the menu uses. An unknown
  // label runs nothing.
  const auto pick = [&](std::string_view label) {
    w.run([&](KorvoView& v, korvo_ui::Context& cx) {
      for (const auto& e : search::search_menu_entries(v)) {
        if (e.label == label) e.run(v, cx);
      }
    });
  };
  w.open();
  EXPECT_EQ(labels(), std::vector<std::string_view>{"Close"});
  w.allow();
  w.finish_update();
  EXPECT_EQ(labels(), (std::vector<std::string_view>{"Refresh", "Sources", "Close"}));
  // An update has only just ended, yet this one starts at once: the gap between updates holds for
  // keep_index_fresh and not for the menu.
  pick("Refresh");
  EXPECT_TRUE(w.page().index_update_running);
  pick("Refresh");  // one update at a time
  w.finish_update();
  // Armed while the panel is closed, to show that opening it disarms the delete too.
  w.page().delete_armed = true;
  pick("Sources");
  EXPECT_TRUE(w.page().sources_open);
  EXPECT_FALSE(w.page().delete_armed);
  EXPECT_TRUE(w.shows("korvo-search-consent"));
  pick("Sources");
  EXPECT_FALSE(w.page().sources_open);
  pick("Close");
  EXPECT_FALSE(w.v().pages.get<search::SearchWindow>().open);
}

TEST(SearchMenu, TheHeaderMenuOpensOnItsButtonAndItsCloseClosesThePage) {
  SearchTestWindow w;
  w.open();
  ASSERT_TRUE(w.shows("korvo-search-menu"));
  EXPECT_FALSE(w.shows("korvo-search-menu-list"));
  w.click("korvo-search-menu");
  // The click only changes the state; the menu's list can be read once the window has been drawn
  // again.
  w.redraw();
  EXPECT_TRUE(w.page().menu_open);
  EXPECT_EQ(w.text("korvo-search-menu-0"), "Close") << "indexing is not allowed yet";
  // Without the consent "Close" is the only entry and so has index 0. Both flags are checked
  // afterwards, as the menu lowers its own and the entry lowers the page's.
  w.click("korvo-search-menu-0");
  w.redraw();
  EXPECT_FALSE(w.page().menu_open);
  EXPECT_FALSE(w.v().pages.get<search::SearchWindow>().open);
}

}  // namespace
}  // namespace korvo::gui
