/*
 * Exercises loading, saving and merging of settings against real files in temporary directories. A
 * record is split between two stores: settings.json and the ui_state text in the directory's
 * database. Settings::load combines both and may write the document back, Settings::save writes
 * both, and Settings::read_file looks at the JSON file alone, so a test picks its reader by which
 * store it wants to check. The merge tests work on records in memory and touch no disk.
 */
#include "korvo/settings.h"

#include <signal.h>
#include <spdlog/spdlog.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <limits>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "korvo_client/json.h"
#include "korvo_db/db.h"
#include "testing/captured_log.h"
#include "testing/temp_dir.h"

namespace korvo::settings {
namespace {

using korvo_testing::read_file;

namespace fs = std::filesystem;
using korvo_client::Json;
using korvo_testing::TempDir;
using korvo_testing::write_file;

// Returns the top-level keys in the order they stand in the text, which lets a test check key
// order as well as presence. Text that does not parse, or is not an object, records a failure or
// gives an empty list, so the caller's comparison fails without a null dereference.
std::vector<std::string> keys_of(const std::string& json_text) {
  std::vector<std::string> keys;
  auto parsed = korvo_client::strict_json::parse(json_text);
  EXPECT_TRUE(parsed.has_value());
  if (!parsed || parsed->as_object() == nullptr) return keys;
  for (const auto& member : *parsed->as_object()) keys.push_back(member.key);
  return keys;
}

// A default record is enough here, because json_members lists the same keys in the same order
// whatever the values are.
std::vector<std::string> all_keys() {
  std::vector<std::string> keys;
  for (const auto& [key, value] : Settings{}.json_members()) keys.push_back(key);
  return keys;
}

// The stored ui_state document of dir's database, as text.
std::optional<std::string> document(const fs::path& dir, std::string_view name = "ui_state") {
  auto db = korvo_db::Db::at(dir);
  auto held = db.conn();
  auto text = korvo_db::get_text(held.connection(), name);
  // This checks that the query itself worked. Whether a document is stored under the name is left
  // to the caller, through the returned optional.
  EXPECT_TRUE(text.has_value());
  return *text;
}

using korvo_testing::CapturedLog;

// Each row is compared with a whole record, so it also proves that no other key changed.
TEST(SettingsReadFile, ReadsKnownKeysAndRefusesTheWholeFileOnOneFault) {
  Settings font;
  font.ui_font_size = 15;
  Settings no_font;
  // Null clears an optional key, while an absent key leaves its default. The default ui_font is
  // "Arimo", so the two give different records.
  no_font.ui_font.reset();
  Settings no_init;
  no_init.init.reset();
  Settings one_url;
  // A relay url given as a plain string is read as a list of one.
  one_url.relay.url = {"https://r"};
  Settings dark;
  dark.color_scheme = ColorScheme::Dark;
  const Settings defaults;
  // Most of the refused rows pair a valid ui_font_size of 15 with a single fault. A reader that
  // kept the good keys would return 15 and fail the comparison with the defaults.
  const struct {
    const char* text;
    const Settings* expected;
  } kCases[] = {
      {R"({"ui_font_size": 15})", &font},
      {R"({"ui_font": null})", &no_font},
      {R"({"init": null})", &no_init},
      {R"({"unknown": [1, 2, 3], "ui_font_size": 15.0})", &font},
      {R"({"relay": {"url": "https://r"}})", &one_url},
      {R"({"relay": {"url": [], "other": 1}})", &defaults},
      {R"({"color_scheme": "dark"})", &dark},
      {R"(  {})", &defaults},
      // Unacceptable: every key takes its default.
      {R"({"ui_font_size": 15, "blur": null})", &defaults},
      {R"({"ui_font_size": 15, "menu_bar": "yes"})", &defaults},
      {R"({"ui_font_size": 15, "ui_font_size": 15})", &defaults},
      {R"({"ui_font_size": 15} x)", &defaults},
      {R"({"ui_font_size": 15, "color_scheme": "Dark"})", &defaults},
      {R"({"ui_font_size": 15, "relay": {"url": 5}})", &defaults},
      {R"({"ui_font_size": 15, "relay": {"secret": "a", "secret": "b"}})", &defaults},
      {R"({"ui_font_size": 15, "recent_workspaces": [{"endpoint": "e"}]})", &defaults},
      {R"([15])", &defaults},
      {"{\"ui_font\": \"\xff\"}", &defaults},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    // A fresh directory for each row keeps one row's file from reaching the next.
    TempDir tmp;
    write_file(tmp.path() / "settings.json", c.text);
    EXPECT_EQ(Settings::read_file(tmp.path()), *c.expected);
  }
  // A missing file gives the same result as a refused one: the defaults.
  TempDir empty;
  EXPECT_EQ(Settings::read_file(empty.path()), defaults);
}

TEST(SettingsLoad, EmptyHomeGivesDefaultsAndCreatesTheDocument) {
  TempDir tmp;
  // The test names this directory but does not create it, so load has to cope with a home that
  // does not exist yet.
  fs::path dir = tmp.path() / "home";
  EXPECT_EQ(Settings::load(dir), Settings{});
  // Compared as text, so the stored document must be exactly what write_ui_state produces for a
  // default record.
  EXPECT_EQ(document(dir), write_ui_state(UiState::from_settings(Settings{})));
}

TEST(SettingsLoad, TheDocumentWinsAndAMissingLayoutIsTakenFromTheFileOnce) {
  TempDir tmp;
  write_file(tmp.path() / "settings.json",
             R"({"right_sidebar_width": 320, "github_pinned": ["file/only"], "blur": 2})");
  {
    // The inner scope lets go of the database before load opens it. The document stored here has
    // github_pinned but no layout, while the file has a rival github_pinned, a layout value and
    // blur, which never belongs to the document.
    auto db = korvo_db::Db::at(tmp.path());
    auto held = db.conn();
    ASSERT_TRUE(
        korvo_db::put_text(held.connection(), "ui_state", R"({"github_pinned":["doc/repo"]})"));
  }
  Settings s = Settings::load(tmp.path());
  EXPECT_EQ(s.github_pinned, std::vector<std::string>{"doc/repo"});
  EXPECT_EQ(s.right_sidebar_width, 320.0f);
  EXPECT_EQ(s.blur, 2.0f);
  // Load has written the file's layout into the document. From then on the document has a layout
  // of its own, which is why the file supplies it just once.
  auto rewritten = read_ui_state(document(tmp.path()).value());
  ASSERT_TRUE(rewritten.has_value());
  ASSERT_TRUE(rewritten->layout.has_value());
  EXPECT_EQ(rewritten->layout->right_sidebar_width, 320.0f);
  EXPECT_EQ(rewritten->github_pinned, std::vector<std::string>{"doc/repo"});
}

TEST(SettingsLoad, AnUnreadableDocumentIsLoggedAndTheFileUsed) {
  TempDir tmp;
  write_file(tmp.path() / "settings.json", R"({"github_pinned": ["file/repo"]})");
  {
    auto db = korvo_db::Db::at(tmp.path());
    // This is well-formed JSON with a wrong type, so it passes the parser and is refused by the
    // typed reader that expects an object or null for window.
    ASSERT_TRUE(korvo_db::put_text(db.conn().connection(), "ui_state", R"({"window":5})"));
  }
  // Capturing has to start before load, which is where the warning is logged.
  CapturedLog log;
  Settings s = Settings::load(tmp.path());
  EXPECT_EQ(s.github_pinned, std::vector<std::string>{"file/repo"});
  EXPECT_NE(log.text().find("warning korvo::settings: could not read the window state: stored "
                            "document: invalid type: integer `5`"),
            std::string::npos)
      << log.text();
}

TEST(SettingsSave, SplitsUiStateIntoTheDocumentInTheSwapRemovalOrder) {
  TempDir tmp;
  Settings s;
  // 0.85 has no exact float value. Widened to a double it prints as 0.8500000238418579, and
  // reading that back gives the same float, so the exact comparisons below hold.
  s.right_sidebar_width = 0.85f;
  s.github_pinned = {"owner/repo"};
  s.relay.secret = "hush";
  Settings::save(s, tmp.path());
  const fs::path file = tmp.path() / "settings.json";
  const std::string text = read_file(file);
  // 32 keys remain of the 49, since 17 move to the document. The order shows the swaps: init, the
  // last key of the full record, stands where window was, and theme_dark comes before theme_light.
  EXPECT_EQ(keys_of(text), (std::vector<std::string>{"ui_font",
                                                     "ui_font_size",
                                                     "terminal_font",
                                                     "terminal_font_size",
                                                     "update_channel",
                                                     "auto_check_updates",
                                                     "update_feed_url",
                                                     "menu_bar",
                                                     "init",
                                                     "connector",
                                                     "opacity",
                                                     "blur",
                                                     "corner_radius",
                                                     "energy_mode",
                                                     "sidebar_workspace_paths",
                                                     "sidebar_agent_paths",
                                                     "terminal_top_spacing",
                                                     "local_terminal_top_spacing",
                                                     "pane_gaps",
                                                     "pane_toolbar",
                                                     "cursor_blink",
                                                     "quick_links",
                                                     "github",
                                                     "github_repositories",
                                                     "color_scheme",
                                                     "tolka_online",
                                                     "index_agents",
                                                     "index_machines",
                                                     "ctl_tunnels",
                                                     "relay",
                                                     "theme_dark",
                                                     "theme_light"}));
  // rfind with position 0 can match only at the start, so this is a prefix test. It also pins the
  // two-space indent and that a whole float keeps its decimal, as 13.0.
  EXPECT_EQ(text.rfind("{\n  \"ui_font\": \"Arimo\",\n  \"ui_font_size\": 13.0,\n", 0), 0u) << text;
  EXPECT_NE(text.find("\n  \"index_machines\": [],\n"), std::string::npos);
  EXPECT_NE(text.find("\n  \"relay\": {\n    \"secret\": \"hush\"\n  },\n"), std::string::npos);
  // The file ends at the closing brace, with no newline after it.
  EXPECT_EQ(text.back(), '}');
  struct stat st {};
  ASSERT_EQ(::stat(file.c_str(), &st), 0);
  // The mask drops the file type bits. The file holds the relay secret, so the owner alone may
  // read or write it.
  EXPECT_EQ(st.st_mode & 0777, 0600);

  auto doc = document(tmp.path());
  ASSERT_TRUE(doc.has_value());
  // The document is compact, with no space after the colon, unlike the indented file.
  EXPECT_NE(doc->find(R"("right_sidebar_width":0.8500000238418579)"), std::string::npos);
  EXPECT_EQ(Settings::load(tmp.path()), s);
  EXPECT_EQ(Settings::load(tmp.path()).right_sidebar_width, 0.85f);
}

TEST(SettingsSave, WithoutTheDatabaseFileWritesAll49KeysInRecordOrder) {
  TempDir tmp;
  {
    // With a korvo.db already marked user_version 2, the save does not move the window state into
    // a document, and those keys stay in settings.json.
    auto conn = korvo_db::sqlite::Connection::open((tmp.path() / "korvo.db").string(),
                                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    ASSERT_TRUE(conn && conn->exec("PRAGMA user_version = 2"));
  }
  Settings s;
  s.right_sidebar_width = 0.85f;
  Settings::save(s, tmp.path());
  const std::string text = read_file(tmp.path() / "settings.json");
  // Nothing is removed in this case, so no key is swapped and the file keeps the order of
  // json_members.
  EXPECT_EQ(keys_of(text), all_keys());
  // A key added to or dropped from json_members must change this number too.
  EXPECT_EQ(all_keys().size(), 49u);
  EXPECT_NE(text.find("\"right_sidebar_width\": 0.8500000238418579,"), std::string::npos);
  // read_file is used instead of load to show that the file alone carries the whole record,
  // including the sidebar width.
  EXPECT_EQ(Settings::read_file(tmp.path()), s);
}

// JSON has no NaN or infinity, and a null in place of a number makes the reader refuse the whole
// file. Writing the field's default costs one value instead of all of them, as the surviving
// ui_font_size of 20 shows.
TEST(SettingsSave, NonFiniteNumbersAreWrittenAsTheFieldDefault) {
  TempDir tmp;
  Settings s;
  s.opacity = std::numeric_limits<float>::quiet_NaN();
  s.blur = -std::numeric_limits<float>::infinity();
  s.ui_font_size = 20;
  Settings::save(s, tmp.path());
  Settings back = Settings::read_file(tmp.path());
  EXPECT_EQ(back.ui_font_size, 20.0f);  // the file stayed acceptable
  EXPECT_EQ(back.opacity, 1.0f);
  EXPECT_EQ(back.blur, 0.0f);
}

TEST(SettingsSave, KeepsAnUnacceptableFileAsSettingsJsonBadBeforeReplacingIt) {
  TempDir tmp;
  const fs::path file = tmp.path() / "settings.json";
  const fs::path bad = tmp.path() / "settings.json.bad";
  // The null blur makes the whole file unacceptable, so load returns defaults and the secret is
  // absent from them. Saving those defaults over the file would lose it, hence the copy.
  const std::string first = R"({"relay": {"secret": "precious"}, "blur": null})";
  write_file(file, first);
  CapturedLog log;
  Settings::save(Settings::load(tmp.path()), tmp.path());
  EXPECT_EQ(read_file(bad), first);
  EXPECT_NE(log.text().find("warning korvo::settings: kept the unacceptable settings file"),
            std::string::npos);
  EXPECT_EQ(Settings::read_file(tmp.path()), Settings{});  // the new file is acceptable

  // An acceptable file is not kept; a newer unacceptable one replaces the older copy.
  Settings::save(Settings{}, tmp.path());
  // The save just above replaced an acceptable file, so the earlier copy must still be there
  // untouched.
  EXPECT_EQ(read_file(bad), first);
  write_file(file, "{ trailing");
  Settings::save(Settings{}, tmp.path());
  EXPECT_EQ(read_file(bad), "{ trailing");
  struct stat st {};
  ASSERT_EQ(::stat(bad.c_str(), &st), 0);
  // The copy can hold the same secret as the original, so it needs the same owner-only mode.
  EXPECT_EQ(st.st_mode & 0777, 0600);
}

TEST(SettingsSave, KeepsAnUnreadableDocumentAsUiStateBad) {
  TempDir tmp;
  {
    auto db = korvo_db::Db::at(tmp.path());
    // This text is not JSON at all, so it fails in the parser, before any key is looked at.
    ASSERT_TRUE(korvo_db::put_text(db.conn().connection(), "ui_state", "{broken"));
  }
  Settings s;
  s.github_pinned = {"a/b"};
  CapturedLog log;
  Settings::save(s, tmp.path());
  // The old text is kept in the same database under a second name, byte for byte, while the new
  // document takes the ui_state name.
  EXPECT_EQ(document(tmp.path(), "ui_state.bad"), "{broken");
  EXPECT_EQ(document(tmp.path()), write_ui_state(UiState::from_settings(s)));
  EXPECT_NE(log.text().find("kept the unreadable window state as ui_state.bad"), std::string::npos);
}

// A save killed at any instant leaves either the old or the new file, never a torn one.
TEST(SettingsSave, KilledMidSaveNeverLeavesATruncatedFile) {
  TempDir tmp;
  Settings small;
  Settings large;
  // Two thousand names make the large file far longer than the small one, so a cut or mixed write
  // would not read back as either record.
  for (int i = 0; i < 2000; ++i) large.index_machines.push_back("machine-" + std::to_string(i));
  for (int delay_ms : {5, 20, 60}) {
    SCOPED_TRACE(delay_ms);
    fs::path dir = tmp.path() / std::to_string(delay_ms);
    // One complete save before the fork guarantees a file to read, even if the child is killed
    // before it finishes its first.
    Settings::save(small, dir);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child never leaves this loop, so it cannot return into the test runner and run the
      // remaining tests a second time. Even rounds write the large record and odd rounds the small
      // one.
      for (int i = 0;; ++i) Settings::save(i % 2 == 0 ? large : small, dir);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // The child has been reaped by now, so nothing is writing to the directory any more.
    const std::string text = read_file(dir / "settings.json");
    auto parsed = parse_settings(text);
    ASSERT_TRUE(parsed.has_value()) << parsed.error();
    // Parsing the file alone can equal a full record here because neither record changes any key
    // that moves to the document.
    EXPECT_TRUE(*parsed == small || *parsed == large);
  }
}

// Every save killed between its temporary file and the rename left that file for good, one more
// in the configuration folder per kill; the next start now clears the ones old enough to be
// nobody's write in progress.
TEST(SettingsLoad, TemporaryFilesOfSavesKilledBeforeTheirRenameDoNotPileUp) {
  TempDir tmp;
  Settings saved;
  saved.blur = 3.0f;
  Settings::save(saved, tmp.path());
  const auto now = fs::file_time_type::clock::now();
  // Three processes killed mid-save hours ago, and one saving now.
  for (std::string_view pid : {"101", "102", "103", "104"}) {
    const fs::path leftover = tmp.path() / (".settings.json." + std::string(pid) + ".0.tmp");
    write_file(leftover, R"({"blur": 1})");
    // The age of the file is what tells the cases apart: three are set back two hours and must go,
    // while 104 keeps the present time and must stay.
    fs::last_write_time(leftover, pid == "104" ? now : now - std::chrono::hours(2));
  }

  // The leftovers say blur 1 and the saved record says 3, so equality also shows that no leftover
  // was read as settings.
  EXPECT_EQ(Settings::load(tmp.path()), saved);
  std::vector<std::string> temporaries;
  for (const auto& entry : fs::directory_iterator(tmp.path())) {
    if (entry.path().extension() == ".tmp") temporaries.push_back(entry.path().filename());
  }
  // One name is expected, so the unspecified order of directory iteration does not matter.
  EXPECT_EQ(temporaries, std::vector<std::string>{".settings.json.104.0.tmp"});
}

}  // namespace
}  // namespace korvo::settings

namespace korvo::settings {
namespace {

// Two windows start from one shared copy; each changes other fields. The second push must not
// take back what the first pushed, whatever kind of field either touched.
TEST(MergeChangedFields, KeepsTheOtherWindowsChangesFieldByField) {
  const Settings base;
  Settings first = base;
  // The two windows between them touch a flag, a map entry, a nested record, an optional struct, a
  // number and an optional that becomes null.
  first.energy_mode = true;
  first.session_labels["work"] = "Work";
  first.relay.secret = "s3cret";
  Settings second = base;
  second.window = WindowGeometry{10, 20, 800, 600, false, std::string("HDMI-1")};
  second.ui_font_size = 15;
  second.init = std::nullopt;

  Settings shared = base;
  merge_changed_fields(first, base, shared);
  EXPECT_EQ(shared, first);
  // The second window is compared with base, not with shared. Its energy_mode is still false, as
  // in base, so it counts as unchanged and the true from the first window stays.
  merge_changed_fields(second, base, shared);

  Settings expected = first;
  expected.window = second.window;
  expected.ui_font_size = 15;
  expected.init = std::nullopt;
  EXPECT_EQ(shared, expected);
}

TEST(MergeChangedFields, AnUnchangedCopyWritesNothing) {
  Settings shared;
  // Shared differs from base on purpose: a merge that copied the unchanged window's values would
  // turn pane_gaps off again.
  shared.pane_gaps = true;
  const Settings before = shared;
  merge_changed_fields(Settings{}, Settings{}, shared);
  EXPECT_EQ(shared, before);
}

}  // namespace
}  // namespace korvo::settings
