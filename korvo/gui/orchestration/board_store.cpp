/*
 * Holds the canvas in memory between one read and any number of whole-file writes. Loading sorts
 * the file into missing, unreadable or read, and a file that is refused is remembered in refused_
 * while file_ stays empty. Edits and prune work on file_ alone, with dirty_ recording that the
 * disk is behind. Saving is the step that writes: it sets a refused file aside first, then
 * replaces it, and failed_at_ spaces out the attempts after a failure.
 */
#include "korvo/gui/orchestration/board_store.h"

#include <tuple>
#include <unordered_set>
#include <utility>

#include "korvo_client/log.h"
#include "korvo_client/private_files.h"
#include "korvo_client/whole_file.h"

namespace korvo::gui::orchestration {
namespace {

constexpr std::string_view kLogTarget = "korvo::gui::orchestration";

namespace fs = std::filesystem;
using korvo_client::tasks::Task;
using korvo_client::tasks::TaskStatus;

// What is on disk: nothing, a file that could not be read whole, or its text.
struct CanvasFileText {
  enum class State { Missing, Unreadable, Read } state = State::Missing;
  std::string text;
};

using DependencyPair = std::pair<std::string_view, std::string_view>;  // (dependency, task)

// The standard library has no hash for pairs. Multiplying one half by 31 makes the order count, so
// that (A, B) and (B, A) normally hash apart.
struct DependencyPairHash {
  std::size_t operator()(const DependencyPair& pair) const {
    const std::hash<std::string_view> hash;
    return hash(pair.first) * 31 + hash(pair.second);
  }
};

CanvasFileText read_canvas_file_text(const fs::path& file) {
  std::error_code ec;
  if (!fs::exists(fs::status(file, ec))) return {};
  const auto size = fs::file_size(file, ec);
  // The size is checked before the text is read, so an oversized file is never loaded; exactly
  // 16,777,216 bytes still passes.
  if (ec || size > kMaxCanvasFileBytes) return {CanvasFileText::State::Unreadable, {}};
  auto text = korvo_client::read_whole_file(file);
  if (!text) return {CanvasFileText::State::Unreadable, {}};
  return {CanvasFileText::State::Read, std::move(*text)};
}

}  // namespace

void BoardStore::load(const fs::path& config_dir) {
  if (loaded_) return;
  // Set before the read, so a missing or refused file is not tried again on later calls.
  loaded_ = true;
  CanvasFileText found = read_canvas_file_text(config_dir / kCanvasFileName);
  switch (found.state) {
    case CanvasFileText::State::Missing:
      return;
    case CanvasFileText::State::Unreadable:
      // Engages the outer optional around an empty inner one: a file was refused, but there is no
      // text of it. Assigning nullopt to refused_ would instead mean that nothing was refused.
      refused_.emplace(std::nullopt);
      return;
    case CanvasFileText::State::Read:
      break;
  }
  if (auto parsed = parse_canvas_file(found.text)) {
    file_ = std::move(*parsed);
  } else {
    refused_.emplace(std::move(found.text));
  }
}

void BoardStore::save(const fs::path& config_dir, Instant now) {
  if (!dirty_ || !loaded_) return;
  // A failure at 0 ms turns away calls up to 999 ms; one at exactly 1000 ms tries again.
  if (failed_at_ && now - *failed_at_ < kSaveRetryInterval) return;
  const fs::path path = config_dir / kCanvasFileName;
  auto written = korvo_client::private_files::private_dir(config_dir);
  if (written && refused_) {
    // Logged either way by keep_bad_file; the bad file is not overwritten until it is kept.
    written = korvo_client::private_files::keep_bad_file(
        path, refused_->has_value() ? std::optional<std::string_view>(**refused_) : std::nullopt,
        kLogTarget, "board file");
    // Cleared only once the copy exists. If the write below then fails, the next attempt does not
    // copy again; if the copy failed, the next attempt repeats it.
    if (written) refused_.reset();
  }
  if (written) written = korvo_client::private_files::write_private(path, canvas_file_text(file_));
  if (!written) {
    // failed_at_ is also the mark that the warning was given, so it must be tested before it is
    // set below.
    if (!failed_at_) {
      korvo_client::log::warn(kLogTarget, "could not save the board: " + written.error().message(),
                              {{"path", path.string()}});
    }
    failed_at_ = now;
    return;
  }
  failed_at_.reset();
  dirty_ = false;
}

std::optional<Pick> BoardStore::pick(std::string_view machine, std::string_view task_id) const {
  if (!loaded_) return std::nullopt;
  const auto canvas = file_.machines.find(std::string(machine));
  if (canvas == file_.machines.end()) return std::nullopt;
  const auto found = canvas->second.picks.find(std::string(task_id));
  if (found == canvas->second.picks.end()) return std::nullopt;
  return found->second;
}

// Does not mark the store dirty, even when it inserts a canvas. Call load first: after this call
// load returns at once, and the file's contents never reach file_.
MachineCanvas& BoardStore::canvas_for_machine(const std::string& machine) {
  loaded_ = true;
  return file_.machines[machine];
}

void BoardStore::prune(const std::string& machine, std::span<const Task> tasks) {
  if (tasks.empty()) return;
  const auto found = file_.machines.find(machine);
  if (found == file_.machines.end()) return;
  MachineCanvas& canvas = found->second;

  std::unordered_set<std::string_view> listed;
  std::unordered_set<std::string_view> queued;
  // These sets hold views into the ids and deps of `tasks`, which must stay unchanged until the
  // erasing is done.
  std::unordered_set<DependencyPair, DependencyPairHash> dependencies;
  for (const Task& task : tasks) {
    listed.insert(task.id);
    if (!task.status || *task.status == TaskStatus::Queued) queued.insert(task.id);
    for (const std::string& dep : task.deps) dependencies.emplace(dep, task.id);
  }

  // Comparing sizes is enough, because prune only removes entries and never adds or alters one.
  const auto counts = [&] {
    return std::tuple(canvas.positions.size(), canvas.links.size(), canvas.picks.size());
  };
  const auto before = counts();
  std::erase_if(canvas.positions, [&](const auto& entry) { return !listed.contains(entry.first); });
  std::erase_if(canvas.picks, [&](const auto& entry) { return !queued.contains(entry.first); });
  std::erase_if(canvas.links, [&](const Link& link) {
    return !listed.contains(link.first) || !listed.contains(link.second) ||
           dependencies.contains({link.first, link.second});
  });
  if (counts() != before) dirty_ = true;
}

}  // namespace korvo::gui::orchestration
