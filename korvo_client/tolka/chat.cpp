// korvo_client/tolka/chat.cpp — the chat store's map and its operations; every change goes
// through one recording path: the database first, then memory.
#include "korvo_client/tolka/chat.h"

#include <algorithm>
#include <type_traits>
#include <variant>

#include "korvo_client/log.h"
#include "korvo_client/private_files.h"
#include "korvo_client/tolka/chat_db.h"

namespace korvo_client::tolka::chat {
namespace {

// Has no branch for Forget, which would leave the thread as it is; `apply` handles that entry
// before it gets here.
void apply_to_thread(Thread& thread, const Entry& entry) {
  std::visit(
      [&](const auto& op) {
        using Op = std::decay_t<decltype(op)>;
        if constexpr (std::is_same_v<Op, Entry::Line>) {
          // Taking the larger value keeps `next` from falling if a line with a lower id is
          // applied.
          thread.next = std::max(thread.next, op.line.id);
          if (op.request) {
            // Request ids are trimmed apart from the lines: with limits of 64 and 500, a line can
            // still be kept when its request id is already forgotten, and a retry of it would then
            // be stored as a new line.
            thread.requests.emplace_back(op.line.id, *op.request);
            if (thread.requests.size() > kRequestLimit) thread.requests.pop_front();
          }
          thread.lines.push_back(op.line);
          if (thread.lines.size() > kLineLimit) thread.lines.pop_front();
        } else if constexpr (std::is_same_v<Op, Entry::Read>) {
          // A mark older than the present one changes nothing, so lines once read do not become
          // unread again.
          thread.read_through = std::max(thread.read_through, op.through);
        } else if constexpr (std::is_same_v<Op, Entry::Cursor>) {
          thread.cursors[op.daemon] = Cursor{op.session, op.through};
        }
      },
      entry.op);
}

std::size_t unread_in(const Thread& thread) {
  return static_cast<std::size_t>(
      std::count_if(thread.lines.begin(), thread.lines.end(),
                    [&](const Line& line) { return !line.mine && line.id > thread.read_through; }));
}

}  // namespace

void apply(Threads& threads, std::string_view thread, const Entry& entry) {
  auto it = threads.find(thread);
  // Handled before the lookup below can create the thread, so forgetting an unknown key does not
  // leave an empty thread behind.
  if (std::holds_alternative<Entry::Forget>(entry.op)) {
    if (it != threads.end()) threads.erase(it);
    return;
  }
  if (it == threads.end()) it = threads.emplace(std::string(thread), Thread{}).first;
  apply_to_thread(it->second, entry);
}

std::shared_ptr<Chats> Chats::open(korvo_db::Db db, const std::filesystem::path& tolka_dir) {
  // Must come before the tables are loaded, or the imported lines would be missing from memory for
  // this run.
  import_journal(db, tolka_dir);
  std::expected<Threads, korvo_db::Error> loaded;
  {
    // The inner block gives the connection back before the handle is moved into the new store.
    auto held = db.conn();
    loaded = load_threads(held.connection());
  }
  if (!loaded) {
    log::warn(kLogTarget, "could not read the chats: " + loaded.error().message());
    loaded = Threads{};
  }
  // The constructor is private, so `std::make_shared` could not call it.
  return std::shared_ptr<Chats>(new Chats(std::move(db), std::move(*loaded)));
}

// A failure to begin, to write or to commit ends up in the same result, which is logged once here;
// callers need not log it again. Memory is not touched, so the caller decides whether the entry is
// applied.
std::expected<void, korvo_db::Error> Chats::write_locked(std::string_view thread,
                                                         const Entry& entry) {
  std::expected<void, korvo_db::Error> written;
  {
    // Declared before the transaction and so destroyed after it, which keeps the connection held
    // during a rollback.
    auto held = db_.conn();
    auto tx = korvo_db::sqlite::Transaction::begin(held.connection(),
                                                   korvo_db::sqlite::Transaction::Kind::Deferred);
    if (!tx) {
      written = std::unexpected(tx.error());
    } else if (written = write_entry(held.connection(), thread, entry); written) {
      if (auto committed = tx->commit(); !committed) written = std::unexpected(committed.error());
    }
    // A transaction left uncommitted rolls back as it goes out of scope, under the lock.
  }
  if (!written) log::warn(kLogTarget, "could not save chats: " + written.error().message());
  return written;
}

// The caller holds `mu_`. The counter rises after the map has changed, and since it is atomic,
// `changes` can read it without the lock.
void Chats::apply_locked(std::string_view thread, const Entry& entry) {
  apply(threads_, thread, entry);
  changes_.fetch_add(1);
}

// The result of the write is dropped on purpose: it has been logged, and the change is kept in
// memory either way.
void Chats::record_locked(std::string_view thread, const Entry& entry) {
  (void)write_locked(thread, entry);
  apply_locked(thread, entry);
}

// The pointer leads into the map, so it may be used only while `mu_` is held and the thread has
// not been erased.
const Thread* Chats::find_locked(std::string_view thread) const {
  auto it = threads_.find(thread);
  return it == threads_.end() ? nullptr : &it->second;
}

std::expected<bool, IoError> Chats::add_replying(std::string_view thread, std::string_view text,
                                                 bool mine, std::optional<std::string> request,
                                                 std::optional<std::string> who,
                                                 std::optional<std::string> agent,
                                                 std::optional<Quote> reply) {
  std::scoped_lock lock(mu_);
  const Thread* known = find_locked(thread);
  // Without this, the first empty request id would be remembered and every later line with an
  // empty one would be refused as a repeat.
  if (request && request->empty()) request.reset();
  if (request && known) {
    const bool seen = std::any_of(known->requests.begin(), known->requests.end(),
                                  [&](const auto& pair) { return pair.second == *request; });
    if (seen) return false;
  }
  Entry::Line added;
  // Counts on from `next` and not from the last kept line: after id 7 comes 8, and an unknown
  // thread starts at 1. The id is chosen and used under one lock, so two callers cannot get the
  // same one.
  added.line.id = (known ? known->next : 0) + 1;
  added.line.mine = mine;
  added.line.text = std::string(text);
  added.line.at = static_cast<std::uint64_t>(private_files::now());
  added.line.who = std::move(who);
  added.line.agent = std::move(agent);
  added.line.reply = std::move(reply);
  added.request = std::move(request);
  const Entry entry{std::move(added)};

  auto written = write_locked(thread, entry);
  // A peer's line that is not in the tables must not count as delivered: the sender would drop
  // it, and its retry would be refused as a repeat of a line that is gone at the next start.
  if (!written && !mine) return std::unexpected(written.error().to_io_error());
  // Also reached by an own line whose write failed. For a refused incoming line the return above
  // leaves the request id unrecorded too, so its retry is not taken for a repeat.
  apply_locked(thread, entry);
  return true;
}

std::vector<Line> Chats::lines(std::string_view thread) const {
  std::scoped_lock lock(mu_);
  const Thread* found = find_locked(thread);
  if (!found) return {};
  return {found->lines.begin(), found->lines.end()};
}

std::optional<Line> Chats::last(std::string_view thread) const {
  std::scoped_lock lock(mu_);
  const Thread* found = find_locked(thread);
  if (!found || found->lines.empty()) return std::nullopt;
  return found->lines.back();
}

std::size_t Chats::unread(std::string_view thread) const {
  std::scoped_lock lock(mu_);
  const Thread* found = find_locked(thread);
  return found ? unread_in(*found) : 0;
}

void Chats::mark_read(std::string_view thread) {
  std::scoped_lock lock(mu_);
  const Thread* found = find_locked(thread);
  // Returning here avoids a transaction and a raised change count when nothing would look
  // different.
  if (!found || unread_in(*found) == 0) return;
  // `next` is the newest id, own lines included, so the mark covers the whole thread as it stands
  // under this lock.
  record_locked(thread, Entry{Entry::Read{found->next}});
}

std::optional<Cursor> Chats::cursor(std::string_view thread, std::string_view daemon) const {
  std::scoped_lock lock(mu_);
  const Thread* found = find_locked(thread);
  if (!found) return std::nullopt;
  auto it = found->cursors.find(daemon);
  if (it == found->cursors.end()) return std::nullopt;
  return it->second;
}

// The new cursor replaces the old one without a comparison, so it may also move backwards. For an
// unknown thread this creates one that has no lines.
void Chats::set_cursor(std::string_view thread, std::string_view daemon, Cursor cursor) {
  std::scoped_lock lock(mu_);
  record_locked(
      thread, Entry{Entry::Cursor{std::string(daemon), std::move(cursor.session), cursor.through}});
}

void Chats::forget(std::string_view thread) {
  std::scoped_lock lock(mu_);
  // Without this check an unknown thread would still cost a write and count as a change.
  if (!find_locked(thread)) return;
  record_locked(thread, Entry{Entry::Forget{}});
}

}  // namespace korvo_client::tolka::chat
