// korvo/gui/jobs/files_messages.h — the messages of the files tab's topic.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "korvo/gui/files/apply_refresh.h"
#include "korvo/gui/jobs/topic_names.h"
#include "korvo_client/files_tree.h"
#include "korvo_client/read.h"
#include "korvo_client/walk.h"

namespace korvo::gui::jobs {

struct FilesOpenOutcome {
  std::optional<std::string> error;
};
struct Document {
  std::optional<std::string> stamp;  // none when it could not be read
  Outcome<korvo_client::read::TextFile> text;
};
struct Stamp {
  Outcome<std::string> stamp;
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
  bool flag = false;  // passed through from the starter
  std::optional<PaneClick> click;  // set by the terminal's link opener
};
struct UploadDone {
  std::vector<Outcome<std::string>> uploaded;  // per picked file: the new path or the failure
};
struct DownloadDone {
  std::optional<std::string> error;
};
struct EntryOperation {
  enum class Kind { Created, Renamed, Deleted, Failed };
  Kind kind = Kind::Failed;
  std::string text;  // the new path, or the failure
};
struct Saved {
  Outcome<std::string> stamp;  // the new stamp, or why saving failed
};
struct TextRead {
  Outcome<korvo_client::read::TextFile> text;
};
struct FileListing {
  Outcome<korvo_client::walk::FileList> files;
};
// One refresh of the Files tab's tree: the machine it was made for and the generation that
// orders it among the tab's refreshes.
struct RefreshRows {
  files::Machine machine;
  std::uint32_t generation = 0;
  files::RefreshOutcome tree;
};

}  // namespace korvo::gui::jobs
