/*
 * Runs the picker against real folders in a scratch home, with the local lister called directly in
 * place of a worker. Between a key press and its answer a test can therefore do other things,
 * which is how late answers are reproduced. A table covers the keys of the browsing, editing and
 * places states, and separate tests follow longer sequences through the back stack and the places.
 * The text helpers are checked without the fixture.
 */
#include "korvo/gui/text_input/folder_picker.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace korvo::gui::text_input {
namespace {

namespace fs = std::filesystem;

// A scratch home folder with two visible folders and a hidden one; HOME points at it, so that
// the local lister resolves "~" there.
class FolderPickerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the unique name over the X characters in place, so the pattern has to be a
    // mutable string.
    std::string pattern = (fs::temp_directory_path() / "korvo-picker-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    // The temporary folder may be reached through a symbolic link. Resolving it here makes home_
    // comparable with the path the lister reports.
    home_ = fs::canonical(pattern);
    fs::create_directories(home_ / "alpha" / "inner");
    fs::create_directories(home_ / "beta");
    fs::create_directories(home_ / ".hidden");
    // A plain file, which must not turn up among the listed names.
    std::ofstream(home_ / "file.txt") << "not a folder";
    // Saved before HOME is replaced. The optional keeps an unset variable apart from an empty one.
    if (const char* old = std::getenv("HOME")) old_home_ = old;
    ::setenv("HOME", home_.c_str(), 1);
  }
  void TearDown() override {
    if (old_home_) ::setenv("HOME", old_home_->c_str(), 1);
    // With an error code remove_all reports failure without a filesystem exception, so a failed
    // cleanup does not fail the test.
    std::error_code ignored;
    fs::remove_all(home_, ignored);
  }

  // Runs the listing the outcome asks for and answers it, as the window's worker and tick do.
  void answer(const KeyOutcome& outcome) {
    // A missing request ends this helper before the dereferences below. As with other ASSERT
    // macros in a helper, the calling test carries on.
    ASSERT_TRUE(outcome.listing);
    picker_.finish_listing(*outcome.listing, lister_.list(*outcome.listing));
  }
  // Leaves the picker browsing the scratch home with its listing already answered, the starting
  // point of the tests that use the fixture.
  void open_home() {
    picker_.open_at(Place{std::nullopt, "This computer", std::nullopt, true}, "~");
    picker_.finish_listing(picker_.listing_request(), lister_.list(picker_.listing_request()));
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (const auto& e : picker_.entries) out.push_back(e.name);
    return out;
  }

  fs::path home_;
  std::optional<std::string> old_home_;
  LocalFolderLister lister_;
  FolderPicker picker_;
};

TEST_F(FolderPickerTest, TildeAnsweredWithTheHomeFolderRewritesThePath) {
  open_home();
  EXPECT_FALSE(picker_.listing_pending);
  EXPECT_EQ(picker_.path, home_.string());
  EXPECT_EQ(picker_.input->text(), home_.string());
  // The hidden folder and the plain file are both missing, and the two built-in entries come
  // first.
  EXPECT_EQ(names(), (std::vector<std::string>{"~", "..", "alpha", "beta"}));
}

TEST_F(FolderPickerTest, AStaleAnswerChangesNothing) {
  open_home();
  // Entry 2 is "alpha", after "~" and "..".
  picker_.entry_index = 2;
  const auto into_alpha = picker_.handle_key({"enter", "", false, false});
  ASSERT_TRUE(into_alpha.listing);
  const ListingRequest old_request = picker_.listing_request();
  // The answer is fetched now but held back, so it can arrive after the picker has moved on.
  const auto old_answer = lister_.list(old_request);
  const auto back = picker_.handle_key({"left", "", false, false});  // up again, before it answered
  ASSERT_TRUE(back.listing);
  const std::string revision_path = picker_.input->text();
  // Taken together with the text, so that the checks cover the field's state as well as what it
  // shows.
  const auto revision = picker_.input->revision();
  picker_.finish_listing(old_request, old_answer);
  // Still pending, because the listing of the home folder has not been answered yet.
  EXPECT_TRUE(picker_.listing_pending);
  EXPECT_EQ(picker_.input->revision(), revision);
  EXPECT_EQ(picker_.input->text(), revision_path);
  // An answer for the same path on another place is stale too.
  picker_.finish_listing({"build-box", picker_.path}, lister_.list(picker_.listing_request()));
  EXPECT_TRUE(picker_.listing_pending);
  // The request made by going up still matches the picker, so its answer is accepted after the two
  // stale ones.
  answer(back);
  EXPECT_FALSE(picker_.listing_pending);
  // Closed: everything is dropped.
  picker_.handle_key({"escape", "", false, false});
  EXPECT_FALSE(picker_.open);
  // Set by hand as a marker: an accepted answer would clear it. The request matches the current
  // place and path, which leaves the closed state as the sole reason to drop it.
  picker_.listing_pending = true;
  picker_.finish_listing(picker_.listing_request(), lister_.list(picker_.listing_request()));
  EXPECT_TRUE(picker_.listing_pending);
}

TEST_F(FolderPickerTest, HiddenFoldersToggleAndTheSelectionStaysInside) {
  open_home();
  const auto shown = picker_.handle_key({">", ">", false, true});
  EXPECT_TRUE(shown.handled);
  EXPECT_EQ(names(), (std::vector<std::string>{"~", "..", ".hidden", "alpha", "beta"}));
  // Selects "beta", the last of five entries. Hiding ".hidden" leaves four, so the index has to
  // come down to 3, which is "beta" again.
  picker_.entry_index = 4;
  picker_.handle_key({".", "", false, true});  // Shift-"." toggles as well
  EXPECT_EQ(names(), (std::vector<std::string>{"~", "..", "alpha", "beta"}));
  EXPECT_EQ(picker_.entry_index, 3u);
}

// The dialog's key table, one row per state and key: where the picker stands afterwards. Paths
// are written against the scratch home ("HOME", "HOME/alpha", "PARENT" its parent).
TEST_F(FolderPickerTest, KeysFollowTheTableOfTheirState) {
  // The states in which handle_key treats the same key differently. Each row starts from a picker
  // put into one of them.
  enum class State { Browsing, Editing, PlacesShown };
  const struct {
    const char* what;
    State state;
    PickerKey key;
    std::string field;  // the path field's text, while editing
    std::string path;
    // The expected state after the key; `listing` tells whether the outcome asks for a new
    // listing.
    bool open, editing, places_shown, show_hidden, listing;
    std::size_t entry_index;
  } kCases[] = {
      {"places: down", State::PlacesShown, PickerKey{"down", "", false, false}, "", "HOME", true, false, true, false, false, 0},
      {"places: enter switches to ~", State::PlacesShown, PickerKey{"enter", "", false, false}, "", "~", true, false, false,
       false, true, 0},
      {"places: escape folds them", State::PlacesShown, PickerKey{"escape", "", false, false}, "", "HOME", true, false, false,
       false, false, 0},
      {"places: left does nothing", State::PlacesShown, PickerKey{"left", "", false, false}, "", "HOME", true, false, true,
       false, false, 0},
      {"places: > does nothing", State::PlacesShown, PickerKey{">", ">", false, false}, "", "HOME", true, false, true,
       false, false, 0},
      {"editing: enter on /tmp and two blanks", State::Editing, PickerKey{"enter", "", false, false}, "/tmp  ", "/tmp", true,
       false, false, false, true, 0},
      {"editing: enter on an empty field", State::Editing, PickerKey{"enter", "", false, false}, "  ", "HOME", true, false,
       false, false, false, 0},
      {"editing: enter on the same path", State::Editing, PickerKey{"enter", "", false, false}, "HOME", "HOME", true, false,
       false, false, false, 0},
      {"editing: escape stops editing", State::Editing, PickerKey{"escape", "", false, false}, "/tmp", "HOME", true, false,
       false, false, false, 0},
      {"editing: down is the field's", State::Editing, PickerKey{"down", "", false, false}, "", "HOME", true, true, false,
       false, false, 0},
      {"editing: > is the field's", State::Editing, PickerKey{">", ">", false, true}, "", "HOME", true,
       true, false, false, false, 0},
      {"browsing: escape closes", State::Browsing, PickerKey{"escape", "", false, false}, "", "HOME", false, false, false,
       false, false, 0},
      {"browsing: tab edits", State::Browsing, PickerKey{"tab", "", false, false}, "", "HOME", true, true, false, false,
       false, 0},
      {"browsing: down", State::Browsing, PickerKey{"down", "", false, false}, "", "HOME", true, false, false, false, false,
       1},
      {"browsing: up stays at 0", State::Browsing, PickerKey{"up", "", false, false}, "", "HOME", true, false, false, false,
       false, 0},
      {"browsing: left goes up", State::Browsing, PickerKey{"left", "", false, false}, "", "PARENT", true, false, false,
       false, true, 0},
      {"browsing: backspace goes up", State::Browsing, PickerKey{"backspace", "", false, false}, "", "PARENT", true, false,
       false, false, true, 0},
      {"browsing: right, nothing to go back to", State::Browsing, PickerKey{"right", "", false, false}, "", "HOME", true,
       false, false, false, false, 0},
      {"browsing: > by name", State::Browsing, PickerKey{">", "", false, false}, "", "HOME", true, false, false, true, false,
       0},
      {"browsing: > typed", State::Browsing, PickerKey{"period", ">", false, false}, "", "HOME", true, false, false, true,
       false, 0},
      {"browsing: shift .", State::Browsing, PickerKey{".", "", false, true}, "", "HOME", true, false,
       false, true, false, 0},
      {"browsing: plain . is not", State::Browsing, PickerKey{".", ".", false, false}, "", "HOME", true, false, false,
       false, false, 0},
      // The platform modifier (Ctrl+Shift on this desktop) keeps every form of the key away.
      {"browsing: ctrl shift . is not", State::Browsing, PickerKey{".", "", true, true}, "", "HOME", true,
       false, false, false, false, 0},
      {"browsing: ctrl > is not", State::Browsing, PickerKey{">", ">", true, true}, "", "HOME", true,
       false, false, false, false, 0},
      {"browsing: other keys do nothing", State::Browsing, PickerKey{"x", "x", false, false}, "", "HOME", true, false,
       false, false, false, 0},
  };
  const auto resolve = [&](const std::string& path) {
    if (path == "HOME") return home_.string();
    if (path == "PARENT") return home_.parent_path().string();
    return path;
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // A fresh picker for each row, so that flags such as show_hidden and the back stack do not
    // carry over.
    picker_ = FolderPicker{};
    open_home();
    if (c.state == State::PlacesShown) {
      // The first place is current, so the selection starts there and Enter switches to this
      // computer. No answer is delivered after the key, which is why that row expects the path to
      // be still "~".
      picker_.toggle_places({{std::nullopt, "Local", std::nullopt, true},
                             {"m1", "m1", std::nullopt, false}});
    } else if (c.state == State::Editing) {
      picker_.sync_input();
      // Stands for typing: sync_input has put the current path into the field, and this replaces
      // the text while editing stays on.
      picker_.input->reset_to(resolve(c.field), true);
    }
    const KeyOutcome outcome = picker_.handle_key(c.key);
    EXPECT_EQ(picker_.path, resolve(c.path));
    EXPECT_EQ(picker_.open, c.open);
    EXPECT_EQ(picker_.editing, c.editing);
    EXPECT_EQ(picker_.places_shown, c.places_shown);
    EXPECT_EQ(picker_.show_hidden, c.show_hidden);
    EXPECT_EQ(outcome.listing.has_value(), c.listing);
    // With the places shown the arrows move place_index instead, so the row's entry index is not
    // compared in that state.
    if (c.state != State::PlacesShown) {
      EXPECT_EQ(picker_.entry_index, c.entry_index);
    }
  }
}

TEST_F(FolderPickerTest, BackStackUpAndTypedPaths) {
  open_home();
  const std::string start = picker_.path;
  EXPECT_FALSE(picker_.handle_key({"right", "", false, false}).listing);      // empty back stack
  // navigate_push returns the path even for the folder already shown, so the second half decides:
  // the back stack must still be empty. The call also empties the entries until the next answer.
  EXPECT_FALSE(picker_.navigate_push(start) && !picker_.back_stack.empty());  // same folder
  picker_.handle_key({"tab", "", false, false});
  EXPECT_TRUE(picker_.editing);
  // The blanks on both sides must be trimmed before the text is used as a path.
  picker_.input->reset_to("  " + (home_ / "alpha").string() + " ", true);
  picker_.handle_key({"down", "", false, false});  // editing: the field has the keys
  EXPECT_EQ(picker_.entry_index, 0u);
  const auto typed = picker_.handle_key({"enter", "", false, false});
  answer(typed);
  // Enter on a typed path asks for the top of the list, unlike Enter on a selected entry.
  EXPECT_TRUE(typed.scroll_to_top);
  EXPECT_EQ(picker_.path, (home_ / "alpha").string());
  EXPECT_EQ(names(), (std::vector<std::string>{"~", "..", "inner"}));
  // The typed path was pushed like any other move, so going back leads to the starting folder and
  // uses up the single step.
  answer(picker_.handle_key({"right", "", false, false}));
  EXPECT_EQ(picker_.path, start);
  EXPECT_TRUE(picker_.back_stack.empty());
  // Called directly, without an answer: going up depends on the path alone, and the root yields no
  // parent and so no request.
  picker_.navigate("/");
  EXPECT_FALSE(picker_.handle_key({"left", "", false, false}).listing);  // "/" has no parent
}

TEST_F(FolderPickerTest, PlacesListAndSwitch) {
  open_home();
  picker_.toggle_places({{std::nullopt, "This computer", std::nullopt, false},
                         {"build-box", "build-box", "ssh", true}});
  // The second place is marked current, so the selection starts on it and not on the first.
  EXPECT_EQ(picker_.place_index, 1u);
  picker_.handle_key({"down", "", false, false});
  // Already on the last place, and the selection does not wrap round.
  EXPECT_EQ(picker_.place_index, 1u);
  picker_.handle_key({"up", "", false, false});
  const auto switched = picker_.handle_key({"enter", "", false, false});
  EXPECT_FALSE(picker_.places_shown);
  ASSERT_TRUE(switched.listing);
  // The new place is asked for its own home folder, whatever path was shown before.
  EXPECT_EQ(switched.listing->path, "~");
  EXPECT_EQ(switched.listing->machine, std::nullopt);
  // No place is marked current here, so the selection falls back to index 0.
  picker_.toggle_places({{"m", "m", std::nullopt, false}});
  picker_.handle_key({"escape", "", false, false});
  EXPECT_FALSE(picker_.places_shown);
  // Escape folds the places and goes no further; closing the picker takes another press.
  EXPECT_TRUE(picker_.open);
  // A refused listing shows its error.
  picker_.switch_place({"build-box", "build-box", std::nullopt, false}, "~");
  // The local lister refuses a request that names a machine, which gives a listing error without
  // any connection.
  picker_.finish_listing(picker_.listing_request(), lister_.list(picker_.listing_request()));
  EXPECT_TRUE(picker_.listing_error);
  // After the error the raw entries are empty and "~" has no parent to offer, so the home entry
  // alone is left.
  EXPECT_EQ(names(), (std::vector<std::string>{"~"}));
}

TEST(FolderPickerText, RelativeAge) {
  // The ages sit on both sides of each unit's boundary: 3599 seconds is 59 whole minutes, and one
  // second more is an hour.
  const struct {
    std::int64_t age;
    std::string_view text;
  } kCases[] = {{-5, "now"},    {59, "now"},   {60, "1m"},     {3599, "59m"}, {3600, "1h"},
                {86399, "23h"}, {86400, "1d"}, {604799, "6d"}, {604800, "1w"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.age);
    // The age is added to a fixed time, so -5 puts `then` five seconds after `now` and must read
    // as "now".
    EXPECT_EQ(relative_age(1'000'000 + c.age, 1'000'000), c.text);
  }
}

TEST(FolderPickerText, HomeDisplayPath) {
  const struct {
    std::string_view home, path, shown;
  } kCases[] = {{"/home/a", "/home/a/src/x", "~/src/x"},
                {"/home/a", "/home/a", "~/"},
                {"/home/a/", "/home/a/x", "~/x"},
                {"/home/a", "/home/ab/x", "/home/ab/x"},
                {"/home/a", "/tmp/\xff", "/tmp/\xEF\xBF\xBD"}};
  // The rows cover a path below home, home itself, a trailing slash on home, and a sibling that
  // merely shares the prefix. In the last one the lone byte 0xFF is invalid UTF-8 and becomes
  // U+FFFD, which is the three bytes EF BF BD.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(home_display_path_under(c.home, c.path), c.shown);
  }
}

}  // namespace
}  // namespace korvo::gui::text_input
