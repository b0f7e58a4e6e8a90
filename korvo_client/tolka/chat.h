// korvo_client/tolka/chat.h — the chat history of every thread (a contact's device ID, or "#" and
// a channel ID): its lines, how far the person has read it, the request ids under which peer
// lines arrived (so that a retried delivery is stored once) and, per daemon, how far an agent
// session has read it. All of it is held in memory and written through to four tables of
// korvo.db as each change happens, one transaction per change. One store per process, shared by
// every thread; the legacy journal "chats.jsonl" is imported once when it opens.
//   auto chats = chat::Chats::open(db, config_dir / "tolka");
//   auto stored = chats->add_replying(peer, "hi", false, request, peer, std::nullopt,
//   std::nullopt);
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <expected>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "korvo_client/io_error.h"
#include "korvo_client/tolka/journal.h"
#include "korvo_db/db.h"

namespace korvo_client::tolka::chat {

// The newest lines a thread keeps; older ones are dropped, in memory and in the tables.
inline constexpr std::size_t kLineLimit = 500;
// The newest request ids a thread remembers to recognise a retry.
inline constexpr std::size_t kRequestLimit = 64;
// The module the store's warnings are logged under.
inline constexpr std::string_view kLogTarget = "korvo_client::tolka::chat";

// How far a daemon's agent session has read a thread.
struct Cursor {
  std::string session;
  std::uint64_t through = 0;
  friend bool operator==(const Cursor&, const Cursor&) = default;
};

// One thread's state.
struct Thread {
  std::deque<Line> lines;  // increasing id, at most kLineLimit: the newest
  std::deque<std::pair<std::uint64_t, std::string>>
      requests;                    // (line id, request id), oldest first
  std::uint64_t next = 0;          // id of the newest line ever added; trimming does not lower it
  std::uint64_t read_through = 0;  // the person has read the lines up to this id
  std::map<std::string, Cursor, std::less<>> cursors;  // by daemon key
  friend bool operator==(const Thread&, const Thread&) = default;
};

// Threads by key, in byte order.
using Threads = std::map<std::string, Thread, std::less<>>;

// Applies one change to the map: Forget drops the thread; any other entry creates it when
// absent. A line raises `next` to its id and is appended (not merged), its request id too, each
// list then cut to its limit from the oldest end; a read mark only grows; a cursor is replaced.
void apply(Threads& threads, std::string_view thread, const Entry& entry);

class Chats {
 public:
  // The store of `db`'s chat tables, after the one-time import of "chats.jsonl" in `tolka_dir`.
  // Never fails: a journal that cannot be imported logs "could not import <path>: <error>" and
  // stays for the next start; tables that cannot be read log "could not read the chats: <error>"
  // and the store starts empty for this run.
  static std::shared_ptr<Chats> open(korvo_db::Db db, const std::filesystem::path& tolka_dir);

  Chats(const Chats&) = delete;
  Chats& operator=(const Chats&) = delete;

  // Every operation is safe from any thread and runs under the store's lock, which it takes
  // before the database's. A change whose write fails logs "could not save chats: <error>" and,
  // except for an incoming line, stays in memory for the rest of the run.

  // Adds a line under the id after the thread's newest. False, and nothing stored, when the
  // thread still remembers the non-empty `request` (a retried delivery); an empty one counts as
  // none. An incoming line (`mine` false) whose write fails is not kept and the failure is
  // returned, so that the sender hears of it and its retry is stored; an own line is kept.
  std::expected<bool, IoError> add_replying(std::string_view thread, std::string_view text,
                                            bool mine, std::optional<std::string> request,
                                            std::optional<std::string> who,
                                            std::optional<std::string> agent,
                                            std::optional<Quote> reply);

  // Copies of the thread's kept lines, oldest first; empty for an unknown thread.
  std::vector<Line> lines(std::string_view thread) const;
  std::optional<Line> last(std::string_view thread) const;
  // Kept lines from others with an id above the read mark.
  std::size_t unread(std::string_view thread) const;
  // Marks the thread read through its newest line; writes nothing when nothing is unread.
  void mark_read(std::string_view thread);

  std::optional<Cursor> cursor(std::string_view thread, std::string_view daemon) const;
  // Records the daemon's cursor, written every time (also when unchanged).
  void set_cursor(std::string_view thread, std::string_view daemon, Cursor cursor);

  // Deletes the thread with everything kept for it; its next line is id 1 again. An unknown
  // thread changes nothing.
  void forget(std::string_view thread);

  // Grows with every change in memory (a change whose write failed but was kept, too).
  std::uint64_t changes() const { return changes_.load(); }

 private:
  Chats(korvo_db::Db db, Threads threads) : db_(std::move(db)), threads_(std::move(threads)) {}

  // Writes the entry in one transaction; logs a failure. The caller holds `mu_`.
  std::expected<void, korvo_db::Error> write_locked(std::string_view thread, const Entry& entry);
  // Writes the entry and applies it, also when the write failed.
  void record_locked(std::string_view thread, const Entry& entry);
  void apply_locked(std::string_view thread, const Entry& entry);
  const Thread* find_locked(std::string_view thread) const;

  korvo_db::Db db_;
  mutable std::mutex mu_;  // guards threads_; taken before the database's lock
  Threads threads_;
  std::atomic<std::uint64_t> changes_{0};
};

}  // namespace korvo_client::tolka::chat
