// korvo/gui/jobs/files_messages.h — the messages of the files tab's topic. Every answer that
// depends on a machine names the one it was made for, so that the tab can drop the answers of a
// machine it no longer shows.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/files/apply_refresh.h"
#include "korvo/gui/files/tree_texts.h"
#include "korvo/gui/jobs/topic_names.h"
#include "korvo_client/files_tree.h"
#include "korvo_client/read.h"
#include "korvo_client/walk.h"

namespace korvo::gui::jobs {

// The daemon opened a file itself (a pane, a tab, its preview), or says why not.
struct FilesOpenOutcome {
  files::Machine machine;
  std::optional<std::string> error;
};
// A document read for the Files tab: the load's generation orders it among the tab's loads.
struct Document {
  std::optional<std::string> stamp;  // none when it could not be read
  Outcome<korvo_client::read::TextFile> text;
  files::Machine machine;
  std::uint32_t generation = 0;
};
// The open document's change stamp, read at its revision.
struct Stamp {
  Outcome<std::string> stamp;
  std::string path;
  files::Machine machine;
  std::uint32_t revision = 0;
};
// A picture loaded for the Files tab (korvo/gui/files/preview_image.h).
struct PreviewLoaded {
  std::shared_ptr<const files::DocImage> image;
  files::Machine machine;
  std::uint32_t generation = 0;
};
// The terminal click a path lookup came from: the window's machine (none: this computer), the
// cell and the click's modifier bits. For a path that is no file the click goes to the daemon.
struct PaneClick {
  std::optional<std::string> machine;
  std::uint16_t col = 0, row = 0;
  std::uint8_t modifiers = 0;
};
struct PathToOpen {
  std::string path;
  bool is_file = false;
  bool flag = false;               // passed through from the starter
  std::optional<PaneClick> click;  // set by the terminal's link opener
};
struct UploadDone {
  files::UploadReport report;  // the copied names, the failures and the folder's name
  files::Machine machine;
};
struct DownloadDone {
  Outcome<std::string> saved;  // the file written here, or why not
};
struct EntryOperation {
  enum class Kind { Created, Renamed, Deleted, Failed };
  Kind kind = Kind::Failed;
  std::string text;      // the new (created, renamed) or deleted path, or the failure
  std::string old_path;  // a rename's path before it
  files::Machine machine;
};
// A save: the text written, or why not; the new stamp apart, since a good write whose stamp
// could not be read afterwards is still saved.
struct Saved {
  std::string path;
  std::string text;
  std::optional<std::string> error;
  std::optional<std::string> stamp;
  files::Machine machine;
};
// The git index copy of the open document, the base of the editor's change marks.
struct IndexCopyLoaded {
  std::string path;
  files::Machine machine;
  Outcome<korvo_client::read::TextFile> text;
};
struct TextRead {
  Outcome<korvo_client::read::TextFile> text;
};
struct FileListing {
  Outcome<korvo_client::walk::FileList> files;
  std::string root;                    // the folder listed
  std::optional<std::string> machine;  // where (none: this computer)
};
// One refresh of the Files tab's tree: the machine it was made for and the generation that
// orders it among the tab's refreshes.
struct RefreshRows {
  files::Machine machine;
  std::uint32_t generation = 0;
  files::RefreshOutcome tree;
};

}  // namespace korvo::gui::jobs
