// korvo/settings.cpp — the settings on disk: settings.json, and the window state in korvo.db.
#include "korvo/settings.h"

#include <sys/stat.h>

#include <system_error>

#include "korvo_client/log.h"
#include "korvo_client/private_files.h"
#include "korvo_client/whole_file.h"
#include "korvo_db/db.h"

namespace korvo::settings {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTarget = "korvo::settings";
constexpr std::string_view kFile = "settings.json";
// The key of the window state in korvo.db. `load` and `save_document` must use the same one.
constexpr std::string_view kDocument = "ui_state";
// A settings file is a few kilobytes; anything past this is not one, and is not read into memory.
constexpr std::uintmax_t kMaxFileBytes = 16 * 1024 * 1024;

// What is on disk at settings.json.
struct FileText {
  // Missing is the default, so a plain `return {}` reports a file that is not there. `text` is
  // filled only with Read.
  enum class State { Missing, Unreadable, TooLarge, Read } state = State::Missing;
  std::string text;
};

// `read_file` treats everything but Read alike, but `Settings::save` needs the difference: it
// keeps a file that is too large or does not parse, and has nothing to keep when there is none.
FileText read_file_text(const fs::path& file) {
  std::error_code ec;
  auto status = fs::status(file, ec);
  if (!fs::exists(status)) return {};
  auto size = fs::file_size(file, ec);
  if (ec) return {FileText::State::Unreadable, {}};
  // The size is checked before anything is read. A file of exactly 16 MiB, 16777216 bytes, is
  // still accepted.
  if (size > kMaxFileBytes) return {FileText::State::TooLarge, {}};
  auto text = korvo_client::read_whole_file(file);
  if (!text) return {FileText::State::Unreadable, {}};
  return {FileText::State::Read, std::move(*text)};
}

// Writes the ui_state document; first keeps an unreadable one as "ui_state.bad". True when the
// document was written.
bool save_document(korvo_db::Db& db, const Settings& s) {
  // `conn` refers into `held`, so `held` has to live until the last use of the connection.
  auto held = db.conn();
  auto& conn = held.connection();
  // There are two layers: the read can fail, and it can succeed without finding a document. In
  // both cases there is no old text to keep and the save goes on.
  if (auto old = korvo_db::get_text(conn, kDocument); old && *old) {
    if (auto state = read_ui_state(**old); !state) {
      // Stored as the raw text, since it is exactly what could not be parsed. If this fails, the
      // failure is logged and the new document is written all the same.
      if (auto kept = korvo_db::put_text(conn, "ui_state.bad", **old); kept) {
        korvo_client::log::warn(
            kTarget, "kept the unreadable window state as ui_state.bad: " + state.error());
      } else {
        korvo_client::log::warn(
            kTarget, "could not keep the unreadable window state: " + kept.error().message());
      }
    }
  }
  auto written = korvo_db::put(conn, kDocument, UiState::from_settings(s));
  if (!written) {
    korvo_client::log::warn(kTarget,
                            "could not save the window state: " + written.error().message());
    return false;
  }
  return true;
}

}  // namespace

// The counterpart of the copying in `Settings::load`. A field added here has to be copied back
// there too, or it would be stored but never restored.
UiState UiState::from_settings(const Settings& s) {
  UiState state;
  state.window = s.window;
  state.session_labels = s.session_labels;
  state.session_icons = s.session_icons;
  state.github_pinned = s.github_pinned;
  state.tolka_order = s.tolka_order;
  state.pinned_workspaces = s.pinned_workspaces;
  state.recent_workspaces = s.recent_workspaces;
  state.files_folded = s.files_folded;
  // Filled by position, so the order must follow the members of Layout; swapping two neighbours of
  // the same type would still compile. The layout is set on each call, so a document without one
  // cannot come from here.
  state.layout = Layout{s.last_session,        s.last_endpoint,     s.right_sidebar_visible,
                        s.right_sidebar_width, s.right_sidebar_tab, s.diff_list_height,
                        s.diff_list_width,     s.git_list_height,   s.files_tree_hidden};
  return state;
}

Settings::Settings() = default;
Settings::Settings(const Settings&) = default;
Settings::Settings(Settings&&) noexcept = default;
Settings& Settings::operator=(const Settings&) = default;
Settings& Settings::operator=(Settings&&) noexcept = default;
Settings::~Settings() = default;
// Compares every member, so a new one takes part without a change here.
bool operator==(const Settings&, const Settings&) = default;

// Gives the defaults when the file is missing, unreadable, too large or does not parse, without
// telling the caller which. It writes nothing and does not open the database, so the release check
// can use it too.
Settings Settings::read_file(const fs::path& dir) {
  FileText found = read_file_text(dir / kFile);
  if (found.state != FileText::State::Read) return Settings{};
  auto parsed = parse_settings(found.text);
  return parsed ? std::move(*parsed) : Settings{};
}

Settings Settings::load(const fs::path& dir) {
  // Each save killed before its rename leaves a temporary file under a name of its own; starts
  // are where they are cleared, so that they cannot pile up over the program's life.
  if (auto removed = korvo_client::private_files::remove_stale_temporaries(dir / kFile)) {
    korvo_client::log::info(kTarget, "removed the temporary files of interrupted saves",
                            {{"count", std::to_string(removed)}});
  }
  // settings.json comes first and the database document is laid over it, so for the fields that
  // both hold the document wins.
  Settings s = read_file(dir);
  korvo_db::Db db = korvo_db::Db::at(dir);
  auto stored = db.get<UiState>(kDocument);
  // After a failed read the values from settings.json are used, and nothing is written, so
  // whatever the database holds stays as it is.
  if (!stored) {
    korvo_client::log::warn(kTarget,
                            "could not read the window state: " + stored.error().message());
    return s;
  }
  // The read worked but there is no document yet: the values from settings.json become the first
  // one. If storing it fails, the caller still gets them and the next load tries again.
  if (!*stored) {
    if (auto put = db.put(kDocument, UiState::from_settings(s)); !put) {
      korvo_client::log::warn(
          kTarget, "could not move the window state into korvo.db: " + put.error().message());
    }
    return s;
  }
  UiState& state = **stored;
  s.window = std::move(state.window);
  s.session_labels = std::move(state.session_labels);
  s.session_icons = std::move(state.session_icons);
  s.github_pinned = std::move(state.github_pinned);
  s.tolka_order = std::move(state.tolka_order);
  s.pinned_workspaces = std::move(state.pinned_workspaces);
  s.recent_workspaces = std::move(state.recent_workspaces);
  s.files_folded = std::move(state.files_folded);
  // A document without a layout leaves the layout fields as settings.json gave them, and a
  // complete document is written back. This has to come after the moves above: `from_settings(s)`
  // would otherwise replace the stored labels, pins and workspaces with those of settings.json.
  if (!state.layout) {
    if (auto put = db.put(kDocument, UiState::from_settings(s)); !put) {
      korvo_client::log::warn(
          kTarget, "could not move the pane layout into korvo.db: " + put.error().message());
    }
    return s;
  }
  // Refers into `stored`, whose strings are moved out below, so the document must not be used
  // after this.
  Layout& l = *state.layout;
  s.last_session = std::move(l.last_session);
  s.last_endpoint = std::move(l.last_endpoint);
  s.right_sidebar_visible = l.right_sidebar_visible;
  s.right_sidebar_width = l.right_sidebar_width;
  s.right_sidebar_tab = std::move(l.right_sidebar_tab);
  s.diff_list_height = l.diff_list_height;
  s.diff_list_width = l.diff_list_width;
  s.git_list_height = l.git_list_height;
  s.files_tree_hidden = l.files_tree_hidden;
  return s;
}

void Settings::save(const Settings& s, const fs::path& dir) {
  korvo_db::Db db = korvo_db::Db::at(dir);
  // The database is written first because the text of settings.json depends on the result. A
  // database that is not on disk does not count as written, and `save_document` is then not called
  // at all.
  bool document_written = db.on_disk() && save_document(db, s);
  std::string text = settings_json_text(s, document_written);
  (void)korvo_client::private_files::private_dir(dir);  // the write below reports what matters

  fs::path file = dir / kFile;
  // Saving over a file the reader refused would lose what the user wrote there (the relay
  // secret included); keep the newest such file beside it first.
  if (FileText found = read_file_text(file);
      found.state == FileText::State::TooLarge ||
      (found.state == FileText::State::Read && !parse_settings(found.text))) {
    // The text is passed along only if it was read; for a file over the size limit there is none,
    // so nullopt is given instead.
    korvo_client::private_files::keep_bad_file(file,
                                               found.state == FileText::State::Read
                                                   ? std::optional<std::string_view>(found.text)
                                                   : std::nullopt,
                                               kTarget, "settings file");
  }
  // `save` returns nothing, so the log is where a failed write shows.
  if (auto written = korvo_client::private_files::write_private(file, text); !written) {
    korvo_client::log::warn(kTarget, "could not save the settings: " + written.error().message());
  }
}

}  // namespace korvo::settings
