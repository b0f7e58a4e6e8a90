// korvo_client/tolka/offline.h — what the chat remembers of each remote daemon whose tolka agent
// it talks to, so that its chats stay usable while the daemon is away: a label and the agent's
// record, the newest part of each conversation's transcript, and an outbox of messages written
// meanwhile, for the caller to deliver when the daemon is back. One document, "offline", held in
// memory and written whole: at once after outbox changes and after forgetting a daemon, else by
// `flush`, at most once every 3 seconds. One store per process, shared by every thread.
//   auto offline = offline::Offline::open(db, config_dir / "tolka");
//   if (!offline->queue_replying(daemon, conversation, text, request, std::nullopt)) … full
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "korvo_client/tolka/offline_file.h"
#include "korvo_client/tolka/store.h"

namespace korvo_client::tolka::offline {

// The most conversations cached per daemon; the one cached longest ago goes first.
inline constexpr std::size_t kConversationLimit = 8;
// Deferred changes are written at most this often, however fast they come.
inline constexpr std::chrono::seconds kFlushInterval{3};

// Where the store reads the time: the monotonic clock paces `flush`, the wall clock (whole
// seconds since 1970, 0 before it) stamps queued messages and cached transcripts. Tests set both.
struct Clock {
  std::function<std::chrono::steady_clock::time_point()> monotonic = [] {
    return std::chrono::steady_clock::now();
  };
  std::function<std::uint64_t()> wall;  // empty: private_files::now()
};

class Offline {
 public:
  // The store of row "offline", or of the legacy file "offline.json" in `tolka_dir`; nothing
  // is pending and nothing has been written yet.
  static std::shared_ptr<Offline> open(korvo_db::Db db, const std::filesystem::path& tolka_dir,
                                       Clock clock = {});

  Offline(const Offline&) = delete;
  Offline& operator=(const Offline&) = delete;

  // Every operation is safe from any thread and holds the store's lock, taken before the
  // database's, also while it writes. A failed write is dropped without a message: the change
  // stays in memory and pending, and the next write tries again.

  // Appends a message to the daemon's outbox and writes at once; none, and nothing queued, when
  // the outbox already holds kOutboxLimit messages.
  std::optional<Queued> queue_replying(std::string_view daemon, std::string_view conversation,
                                       std::string_view text, std::string_view request,
                                       std::optional<Quote> reply);
  // The daemon's outbox, oldest first; empty for an unknown daemon.
  std::vector<Queued> outbox(std::string_view daemon) const;
  // The outbox messages of one conversation, in the order queued.
  std::vector<Queued> queued(std::string_view daemon, std::string_view conversation) const;
  // Removes the queued messages with this request id and writes at once; false, and nothing
  // written, when none is queued.
  bool settle(std::string_view daemon, std::string_view request);
  // Drops everything remembered of the daemon and writes at once; nothing for an unknown one.
  void forget(std::string_view daemon);

  // Remembers the daemon's label and agent, written by the next flush; the same ones again
  // change nothing.
  void remember_agent(std::string_view daemon, std::string_view label, RememberedAgent agent);
  // The label and agent of a daemon that has an agent record.
  std::optional<std::pair<std::string, RememberedAgent>> agent(std::string_view daemon) const;

  // Caches the newest kSnapshotItems of `items` (then `more` is true), stamped now, written by
  // the next flush; while more than kConversationLimit are cached, the oldest stamp goes (the
  // first in key order among equal ones). No items, or the cached ones again with the same
  // `more`, change nothing, not even the stamp.
  void remember_transcript(std::string_view daemon, std::string_view conversation,
                           std::vector<TranscriptItem> items, bool more);
  // The cached items of a conversation and whether older ones exist.
  std::optional<std::pair<std::vector<TranscriptItem>, bool>> transcript(
      std::string_view daemon, std::string_view conversation) const;

  // Writes the document when it has pending changes and kFlushInterval has passed since the
  // last write (or nothing was written yet).
  void flush();

  // A copy of the whole document as it stands in memory.
  File document() const;

 private:
  Offline(store::Opened<File> opened, Clock clock);

  // Writes the document; on success nothing is pending any more.
  void save_locked();
  std::uint64_t wall_now() const;

  const Clock clock_;
  mutable std::mutex mu_;  // guards everything below; taken before the database's lock
  File file_;
  store::DocWriter writer_;
  bool dirty_ = false;
  std::optional<std::chrono::steady_clock::time_point> last_saved_;
};

}  // namespace korvo_client::tolka::offline
