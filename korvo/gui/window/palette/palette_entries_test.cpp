/*
 * Checks the row builders on lists held in memory, with no window. Expected rows are written as
 * "title|hint" strings, so one comparison covers text, order and count, and the commands behind
 * the rows are checked separately.
 */
#include "korvo/gui/window/palette/palette_entries.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "korvo_client/machines.h"

namespace korvo::gui {
namespace {

using korvo_client::discovery::SessionInfo;
using korvo_client::machines::MachineInfo;
using settings::SavedWorkspace;

const std::optional<std::string> kSession = "default";

// Gives one machine with a label and one without. Endpoints such as "m3" and "m9" are absent on
// purpose, to reach the fallback for an unknown machine.
std::vector<MachineInfo> machines() {
  MachineInfo m1;
  m1.id = "m1";
  m1.label = "Build box";
  MachineInfo m2;
  m2.id = "m2";
  return {m1, m2};
}

// The titles and hints of `entries`, as "title|hint".
std::vector<std::string> shown(const std::vector<PaletteEntry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.label + "|" + e.group);
  return out;
}

TEST(PaletteEntries, SessionRowsSayCurrentRunningOrStoppedAndALabelOverridesTheName) {
  // "defaultx" starts with the current session's name, so matching by prefix would wrongly mark it
  // as current.
  const std::vector<SessionInfo> sessions{
      {"default", false}, {"work", true}, {"old", false}, {"blank", true}, {"defaultx", true}};
  // "gone" has a label but no session, and must produce no row.
  const settings::TextMap labels{{"work", "Day job"}, {"blank", ""}, {"gone", "Gone"}};
  std::vector<PaletteEntry> out{{"kept", "x", "", FixedCommand::Home}};
  palette::session_entries(sessions, labels, "default", out);
  EXPECT_EQ(shown(out), (std::vector<std::string>{"kept|x", "default|Current", "Day job|Running",
                                                  "old|Stopped", "|Running", "defaultx|Running"}))
      << "appended in input order; an empty label still replaces the name";
  // Index 1 is the first session's row, because the entry seeded above keeps index 0.
  EXPECT_EQ(std::get<StartSession>(out[1].command).name, "default")
      << "the current session stopped: started";
  EXPECT_EQ(std::get<SwitchSession>(out[2].command).name, "work") << "by name, not label";
  EXPECT_EQ(std::get<StartSession>(out[3].command).name, "old");
  for (const auto& e : out) EXPECT_TRUE(e.shortcut.empty());
}

TEST(PaletteEntries, PinnedListsTheSessionsWorkspacesOnEveryEndpointNumberedOverThoseOnly) {
  // Workspaces of another session and of none sit between the matching ones, so numbering over the
  // whole list would show: "/srv/web" is at 5 here but must get index 4, and "app" with the name "
  // Tools " is at 7 but must get 5.
  const std::vector<SavedWorkspace> pinned{
      {kSession, "local", "/w/app///", " "},  {kSession, "m1", "/srv/api", "api"},
      {kSession, "local", "///", ""},         {kSession, "m2", "/x/y", ""},
      {"other", "m1", "/srv/other", "other"}, {kSession, "m3", "/srv/web", ""},
      {std::nullopt, "local", "/w/none", ""}, {kSession, "local", "app", "  Tools "},
  };
  const struct {
    const char* name;
    std::optional<std::string> session;
    std::vector<std::string> rows;
  } kCases[] = {
      {"this computer's without a suffix, a machine's with its label, else its id",
       kSession,
       {"app|Pinned", "api · Build box|Pinned", "/|Pinned", "y · m2|Pinned", "web · m3|Pinned",
        "Tools|Pinned"}},
      {"no session name: the workspaces saved without one", std::nullopt, {"none|Pinned"}},
      {"a session with nothing pinned", "idle", {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const auto entries = palette::pinned_entries_group(pinned, c.session, machines());
    EXPECT_EQ(shown(entries), c.rows);
    for (std::size_t i = 0; i < entries.size(); ++i) {
      // std::get throws if the row holds another kind of command, so this checks the kind as well
      // as the number.
      EXPECT_EQ(std::get<OpenPinned>(entries[i].command).index, i);
    }
  }
}

TEST(PaletteEntries, StatusRowsFilterTheSameWayWithAnEmptyPlaceOnThisComputer) {
  const std::vector<SavedWorkspace> pinned{
      {kSession, "local", "/w/app/", ""}, {kSession, "m1", "/srv/api", "api"},
      {kSession, "m1", "/srv/web/", " "}, {"other", "local", "/w/other", ""}};
  using Row = menubar::StatusPinnedRow;
  // Without an endpoint only the "local" workspace of this session remains; the path keeps its
  // trailing slash and only the title is shortened.
  EXPECT_EQ(status_pinned_rows(pinned, kSession, std::nullopt, machines()),
            (std::vector<Row>{{"default", "/w/app/", "app", ""}}));
  // With "m1" the local workspace drops out. The second row's name is a single space, which counts
  // as no name, so its title "web" comes from the path.
  EXPECT_EQ(status_pinned_rows(pinned, kSession, "m1", machines()),
            (std::vector<Row>{{"default", "/srv/api", "api", "Build box"},
                              {"default", "/srv/web/", "web", "Build box"}}));
}

// Whitespace around a name is cut before it is judged empty: " \t" falls back to the path, where
// "///" gives "/". With both empty the title is empty as well.
TEST(PaletteEntries, AWorkspaceIsTitledByItsTrimmedNameElseItsPathsLastPart) {
  const struct {
    const char* name;
    const char* path;
    const char* title;
  } kCases[] = {
      {"", "/w/app///", "app"}, {" \t", "///", "/"}, {"", "", ""},
      {"", "app", "app"},       {"  Mine ", "/w/x", "Mine"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    // The saved record takes the path before the name, the reverse of the table's order.
    EXPECT_EQ(workspace_title({kSession, "local", c.path, c.name}), c.title);
  }
  EXPECT_EQ(pinned_machine_label(machines(), {kSession, "local", "/a", ""}), std::nullopt);
  EXPECT_EQ(pinned_machine_label(machines(), {kSession, "m9", "/a", ""}), "m9")
      << "a machine no longer saved: its name";
}

}  // namespace
}  // namespace korvo::gui
