// korvo/gui/search/search_render_test.cpp — the search page's trees drawn in a test window from
// inputs the test owns: which chips show and which is active, the rows and the selected one, the
// empty state, the hint, the consent panel's two faces, and what each click hands back.
#include "korvo/gui/search/search_render.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/theme.h"
#include "korvo_client/overloaded.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::search {
namespace {

using korvo_index::model::Agent;

// Stands in for a real text input, so the results view can draw its field without any editing
// behind it.
struct StubField final : style::InputView {
  korvo_ui::Element element() override { return korvo_ui::div().child("stub field"); }
};

// What a command was, as text.
std::string describe(const SearchCommand& command) {
  // The visit needs a lambda for each command type, so a new command fails to compile here until
  // it is described. The lambdas must also share one return type, which is why the plain words are
  // wrapped in std::string.
  return std::visit(
      korvo_client::Overloaded{
          [](const MachineChosen& c) { return "machine " + c.machine.value_or("all"); },
          [](const AgentChosen& c) {
            // The agent's text is made a std::string so that both arms of the conditional convert
            // to one type. No agent gives "agent all".
            return std::string("agent ") +
                   (c.agent ? std::string(korvo_index::model::agent_text(*c.agent)) : "all");
          },
          [](const RowOpened& c) { return "row " + std::to_string(c.row); },
          [](const SourceToggled& c) { return "source " + c.name; },
          [](const AllowPressed&) { return std::string("allow"); },
          [](const DonePressed&) { return std::string("done"); },
          [](const DeletePressed&) { return std::string("delete"); },
      },
      command);
}

// The inputs the test sets, made into the renders' inputs at each draw.
struct Fixture {
  // The window is wider than both page widths, so the views are drawn at their full limits.
  korvo_ui::TestWindow t{QSizeF(1000, 900)};
  style::Theme theme = style::default_theme();
  StubField field;
  // Descriptions of the commands received, in click order. Drawing again does not clear it, so
  // later expectations include the earlier clicks.
  std::vector<std::string> sent;
  // Chooses which of the two views the next draw shows.
  bool show_consent = false;
  // The results view's.
  std::vector<session_view::ScopeEntry> machine_chips;
  // Unset means all machines, as does an unset agent for agents.
  std::optional<std::string> machine;
  std::optional<Agent> agent;
  std::vector<std::string> error_lines;
  std::vector<ResultRow> rows;
  std::size_t selected = 0;
  EmptyText empty{"No sessions yet",
                  "Sessions from Claude and Pi show up here once they have a prompt."};
  // Held by the fixture so that the list keeps one scroll handle from draw to draw.
  korvo_ui::ScrollHandle list;
  // The panel's.
  bool allowed = false, armed = false, can_allow = true;
  // One ticked source without an error and one unticked source with an error, so a single draw
  // covers both kinds of row.
  std::vector<SourceRow> sources = {{"local", "This computer", true, std::nullopt},
                                    {"m1", "Build box", false, "ssh: Could not resolve hostname"}};

  // The lambda holds `this`, so the fixture must stay where it is for as long as the window can
  // deliver clicks. It only records the command and leaves the inputs alone: a click on a chip
  // does not make it active.
  SearchCommandSink sink() {
    return [this](SearchCommand c, korvo_ui::EventContext&) { sent.push_back(describe(c)); };
  }
  // Builds the inputs from the fields as they stand at this moment. The interface size of 13 gives
  // small text of 12 and a hint of 11.
  korvo_ui::Element page() {
    if (show_consent) {
      return render_consent({.look = {theme, 13},
                             .allowed = allowed,
                             .armed = armed,
                             .can_allow = can_allow,
                             .index_folder = "~/.korvo",
                             .sources = sources,
                             .on = sink()});
    }
    return render_results({.look = {theme, 13},
                           .machine_chips = machine_chips,
                           .machine = machine,
                           .agent = agent,
                           .field = &field,
                           .field_focused = false,
                           .error_lines = error_lines,
                           .rows = rows,
                           .selected = selected,
                           .empty = empty,
                           .list = list,
                           .on = sink()});
  }
  // Changes to the fields show only after another call, when the root render calls page() again.
  void draw() {
    t.set_root_render([this](korvo_ui::Window&) {
      return korvo_ui::div().size_full().flex().flex_col().child(page());
    });
    t.draw();
  }
  bool has(std::string_view id) const { return t.bounds(id).has_value(); }
  std::string text(std::string_view id) const { return t.text(id).value_or("<none>"); }
  // The id must have been painted in the last draw, since the result is dereferenced without a
  // check.
  const korvo_ui::Style& style(std::string_view id) { return *t.window().painted_style_of(id); }
  float opacity(std::string_view id) { return style(id).opacity_factor; }
};

// Covers both agents and, in the last row, an empty detail.
std::vector<ResultRow> three_rows() {
  return {{"Fix the login page", "app · main", "now", Agent::Claude},
          {"Port the parser", "pi · main", "3h", Agent::Pi},
          {"Write docs", "", "1w", Agent::Claude}};
}

TEST(SearchRender, MachineChipsOnlyWithTwoTickedSourcesAndTheActiveOneOpaque) {
  // The first draw has no machine chips and no filter, so the machine row is absent and "All
  // agents" is the active chip.
  Fixture f;
  f.rows = three_rows();
  f.draw();
  EXPECT_FALSE(f.has("korvo-search-machine-all"));
  EXPECT_TRUE(f.has("korvo-search-agent-all"));
  EXPECT_EQ(f.opacity("korvo-search-agent-all"), 1.0f) << "no agent chosen";
  EXPECT_LT(f.opacity("korvo-search-agent-pi"), 1.0f);

  // With a machine and an agent chosen, full opacity has to move from the "All" chips to the
  // chosen ones.
  f.machine_chips = {{"local", "This computer", std::nullopt}, {"m1", "Build box", std::nullopt}};
  f.machine = "m1";
  f.agent = Agent::Claude;
  f.draw();
  EXPECT_EQ(f.text("korvo-search-machine-all"), "All machines");
  EXPECT_EQ(f.text("korvo-search-machine-local"), "This computer");
  EXPECT_EQ(f.text("korvo-search-machine-m1"), "Build box");
  EXPECT_EQ(f.opacity("korvo-search-machine-m1"), 1.0f);
  EXPECT_LT(f.opacity("korvo-search-machine-all"), 1.0f);
  EXPECT_EQ(f.opacity("korvo-search-agent-claude"), 1.0f);
  EXPECT_LT(f.opacity("korvo-search-agent-all"), 1.0f);

  // The list mixes active and inactive chips, as both must send their command. "machine all" and
  // "agent all" show that the "All" chips hand back an unset filter.
  for (const char* id :
       {"korvo-search-machine-all", "korvo-search-machine-m1", "korvo-search-agent-all",
        "korvo-search-agent-pi", "korvo-search-agent-claude", "korvo-search-row-1"}) {
    f.t.click(id);
  }
  EXPECT_EQ(f.sent, (std::vector<std::string>{"machine all", "machine m1", "agent all", "agent pi",
                                              "agent claude", "row 1"}));
}

TEST(SearchRender, RowsShowTitleDetailAndAgeTheSelectedOneHighlighted) {
  Fixture f;
  f.rows = three_rows();
  f.selected = 1;
  f.error_lines = {"index: the index database failed: file is not a database"};
  f.draw();
  // An element's text is that of its children joined without separators: "Fix the login page",
  // "app · main" and "now" run together.
  EXPECT_EQ(f.text("korvo-search-row-0"), "Fix the login pageapp · mainnow");
  EXPECT_EQ(f.text("korvo-search-row-2"), "Write docs1w") << "an empty detail line";
  // Three rows end at index 2, so an element for index 3 would mean one too many was drawn.
  EXPECT_FALSE(f.has("korvo-search-row-3"));
  EXPECT_TRUE(f.text("korvo-search-results").find("index: the index database failed") !=
              std::string::npos);
  // The hint is the last child of the column, so the whole view's text has to end with it.
  EXPECT_TRUE(f.text("korvo-search-results").ends_with(kKeyHint));
  EXPECT_TRUE(f.has("korvo-search-field"));
  EXPECT_NE(f.style("korvo-search-row-1").background, f.style("korvo-search-row-0").background)
      << "the selected row is highlighted";
}

TEST(SearchRender, WithoutRowsTheListShowsTheEmptyState) {
  Fixture f;
  f.empty = {"No matching sessions", "Try fewer words, or clear the filters."};
  f.draw();
  EXPECT_FALSE(f.has("korvo-search-row-0"));
  // The whole list's text is compared, which also shows that nothing but the title and the
  // explanation is in it.
  EXPECT_EQ(f.text("korvo-search-list"),
            "No matching sessionsTry fewer words, or clear the filters.");
}

TEST(SearchRender, TheConsentAsksThenTheSourcesPanelOffersDoneAndDelete) {
  Fixture f;
  f.show_consent = true;
  f.draw();
  const std::string panel = f.text("korvo-search-consent");
  EXPECT_TRUE(panel.starts_with("Index your agent sessions")) << panel;
  // The folder from the inputs must appear inside the sentence, joined to the index file's name.
  EXPECT_NE(panel.find("in ~/.korvo/index.db on this computer. Titles can be the start of a "
                       "session's first prompt; no other message text is stored."),
            std::string::npos);
  // Titles can contain the start of a prompt, so the panel must not make this broader claim.
  EXPECT_EQ(panel.find("Message text is not stored."), std::string::npos);
  EXPECT_NE(panel.find("SOURCES"), std::string::npos);
  EXPECT_EQ(f.text("korvo-search-source-local"), "This computer");
  EXPECT_NE(f.text("korvo-search-sources").find("ssh: Could not resolve hostname"),
            std::string::npos);
  EXPECT_TRUE(f.has("korvo-search-allow"));
  EXPECT_FALSE(f.has("korvo-search-done"));
  // This source starts unticked, and the command names it without saying which way it was
  // switched.
  f.t.click("korvo-search-source-m1");
  f.t.click("korvo-search-allow");
  EXPECT_EQ(f.sent, (std::vector<std::string>{"source m1", "allow"}));

  // No machine ticked: Allow is drawn disabled and takes no click.
  f.can_allow = false;
  f.draw();
  EXPECT_EQ(f.opacity("korvo-search-allow"), style::kDisabledButtonOpacity);
  f.t.click("korvo-search-allow");
  // Still the two earlier commands: the disabled button added none.
  EXPECT_EQ(f.sent.size(), 2u);

  // `can_allow` is still false here, which must not matter once indexing is allowed.
  f.allowed = true;
  f.draw();
  EXPECT_TRUE(f.text("korvo-search-consent").starts_with("Sources"));
  EXPECT_FALSE(f.has("korvo-search-allow"));
  EXPECT_EQ(f.text("korvo-search-done"), "Done");
  EXPECT_EQ(f.text("korvo-search-off"), "Turn off and delete index");
  // Only the label differs when armed; the click below still gives a plain "delete".
  f.armed = true;
  f.draw();
  EXPECT_EQ(f.text("korvo-search-off"), "Press again to delete the index");
  f.t.click("korvo-search-off");
  f.t.click("korvo-search-done");
  EXPECT_EQ(f.sent, (std::vector<std::string>{"source m1", "allow", "delete", "done"}));
}

}  // namespace
}  // namespace korvo::gui::search
