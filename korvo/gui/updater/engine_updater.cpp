#include "korvo/gui/updater/engine_updater.h"

#include <atomic>
#include <chrono>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "korvo/gui/updater/download.h"
#include "korvo/gui/updater/engine.h"
#include "korvo/gui/updater/install.h"
#include "korvo_ui/app.h"

namespace korvo::gui::updater {
namespace {

using Phase = UpdaterState::Phase;
constexpr std::chrono::milliseconds kSampleEvery{120};

// What a download shares with the UI side: plain counters, each reading complete by itself.
struct Transfer {
  std::atomic<std::uint64_t> received{0};
  std::atomic<std::uint64_t> total{0};  // 0 while unknown
  std::atomic<bool> done{false};
  std::atomic<bool> dropped{false};  // the Updater no longer wants the file
  std::optional<std::expected<std::filesystem::path, EngineError>> result;  // set before done
};

// A download made into a folder of its own (no configured folder) takes that folder with it.
void remove_download(const EngineConfig& engine, const std::filesystem::path& file) {
  std::error_code ec;
  if (engine.download_folder) {
    std::filesystem::remove(file, ec);
  } else {
    std::filesystem::remove_all(file.parent_path(), ec);
  }
}

class EngineUpdater final : public Updater, public std::enable_shared_from_this<EngineUpdater> {
 public:
  EngineUpdater(korvo_ui::App& app, const FeedConfig& feed, EngineFor engine_for)
      : app_(app), engine_for_(std::move(engine_for)) {
    take_feed(feed);
  }
  // A download still running is dropped with the Updater: its file goes once it ends.
  ~EngineUpdater() override { drop_task(); }
  EngineUpdater(const EngineUpdater&) = delete;
  EngineUpdater& operator=(const EngineUpdater&) = delete;

  UpdaterState state() const override { return state_; }
  void set_on_change(std::function<void()> changed) override { changed_ = std::move(changed); }
  std::optional<std::filesystem::path> relaunch_path() const override { return relaunch_; }
  void report_failure(std::string message) override {
    set({.phase = Phase::Failed, .message = std::move(message)});
  }

  void reload(const FeedConfig& feed) override {
    // An install already swapping the program folder runs on to its end and is shown; the new
    // feed serves the checks after it.
    if (state_.phase == Phase::Installing) {
      pending_feed_ = feed;
      return;
    }
    drop_task();
    take_feed(feed);
    release_.reset();
    set({});
  }

  void check() override {
    if (busy()) return;
    set({.phase = Phase::Checking});
    const std::uint64_t task = ++task_;
    auto engine = engine_;
    app_.spawn([engine] { return is_newer(*engine); },
               [weak = weak_from_this(), task](auto found) {
                 auto self = weak.lock();
                 if (!self || self->task_ != task) return;
                 if (!found) return self->fail(found.error());
                 if (!*found) return self->set({.phase = Phase::UpToDate});
                 self->release_ = **found;
                 self->set({.phase = Phase::Available, .version = (*found)->version});
               });
  }

  void install() override {
    if (busy() || !release_) return;
    set({.phase = Phase::Downloading});
    const std::uint64_t task = ++task_;
    auto transfer = std::make_shared<Transfer>();
    transfer_ = transfer;
    app_.spawn(
        [engine = engine_, release = *release_, transfer] {
          auto file = download(*engine, release, [&](std::uint64_t got, std::uint64_t total) {
            transfer->received.store(got, std::memory_order_relaxed);
            transfer->total.store(total, std::memory_order_relaxed);
          });
          const bool made = file.has_value();
          transfer->result = std::move(file);
          transfer->done.store(true);
          // Whichever side sees the other's flag removes the file (both may: removal is
          // idempotent).
          if (made && transfer->dropped.load()) remove_download(*engine, **transfer->result);
        },
        [] {});
    sample(task, transfer);
  }

 private:
  bool busy() const {
    return state_.phase == Phase::Checking || state_.phase == Phase::Downloading ||
           state_.phase == Phase::Installing;
  }

  void take_feed(const FeedConfig& feed) {
    engine_ = std::make_shared<const EngineConfig>(engine_for_(feed));
    feed_url_ = feed_url_for(feed);
  }

  // Forgets the task in flight: its result is dropped when it ends.
  void drop_task() {
    ++task_;
    sampler_.cancel();
    if (auto transfer = std::exchange(transfer_, nullptr)) {
      transfer->dropped.store(true);
      // Ended already: the worker saw no drop, so the file is removed here.
      if (transfer->done.load() && *transfer->result) {
        app_.spawn([engine = engine_, file = **transfer->result] { remove_download(*engine, file); },
                   [] {});
      }
    }
  }

  // One reading of the counters; again in 120 ms until the download is done.
  void sample(std::uint64_t task, const std::shared_ptr<Transfer>& transfer) {
    const bool done = transfer->done.load();
    const std::uint64_t total = transfer->total.load(std::memory_order_relaxed);
    UpdaterState reading{.phase = Phase::Downloading,
                         .received = transfer->received.load(std::memory_order_relaxed)};
    if (total != 0) reading.total = total;
    if (reading != state_) set(std::move(reading));
    if (!done) {
      sampler_ = app_.run_after(kSampleEvery, [weak = weak_from_this(), task, transfer] {
        if (auto self = weak.lock(); self && self->task_ == task) self->sample(task, transfer);
      });
      return;
    }
    transfer_.reset();
    const auto& result = *transfer->result;
    if (!result) return fail(result.error());
    set({.phase = Phase::Installing});
    const std::filesystem::path archive = *result;
    app_.spawn(
        [engine = engine_, archive] {
          auto program = updater::install(*engine, archive);
          // Installed or not, the archive's folder has served.
          remove_download(*engine, archive);
          return program;
        },
        [weak = weak_from_this(), task](auto program) {
          auto self = weak.lock();
          if (!self || self->task_ != task) return;
          self->installed(std::move(program));
        });
  }

  void installed(std::expected<std::filesystem::path, EngineError> program) {
    if (program) {
      relaunch_ = *program;
      set({.phase = Phase::ReadyToRestart, .version = release_->version});
    } else {
      fail(program.error());
    }
    if (auto feed = std::exchange(pending_feed_, std::nullopt)) {
      // The feed changed while installing: later checks use the new one; the outcome stays shown.
      take_feed(*feed);
    }
  }

  void fail(const EngineError& error) {
    set({.phase = Phase::Failed, .message = error.message() + " (source: " + feed_url_ + ")"});
  }

  void set(UpdaterState next) {
    state_ = std::move(next);
    if (changed_) changed_();
  }

  korvo_ui::App& app_;
  EngineFor engine_for_;
  std::shared_ptr<const EngineConfig> engine_;
  std::string feed_url_;
  std::optional<Release> release_;
  std::optional<FeedConfig> pending_feed_;
  std::optional<std::filesystem::path> relaunch_;
  UpdaterState state_;
  std::function<void()> changed_;
  std::uint64_t task_ = 0;  // the task in flight; an older task's result is dropped
  std::shared_ptr<Transfer> transfer_;
  korvo_ui::Task sampler_;
};

class EngineUpdaterFactory final : public UpdaterFactory {
 public:
  explicit EngineUpdaterFactory(korvo_ui::App& app) : app_(app) {}
  std::shared_ptr<Updater> make(const FeedConfig& feed) override {
    return make_engine_updater(app_, feed);
  }

 private:
  korvo_ui::App& app_;
};

}  // namespace

std::shared_ptr<Updater> make_engine_updater(korvo_ui::App& app, const FeedConfig& feed,
                                             EngineFor engine_for) {
  return std::make_shared<EngineUpdater>(app, feed, std::move(engine_for));
}

std::shared_ptr<UpdaterFactory> engine_updater_factory(korvo_ui::App& app) {
  return std::make_shared<EngineUpdaterFactory>(app);
}

}  // namespace korvo::gui::updater
