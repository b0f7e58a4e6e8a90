// korvo_client/tolka/offline.cpp — the offline store's operations over its document.
#include "korvo_client/tolka/offline.h"

#include <algorithm>

#include "korvo_client/private_files.h"

namespace korvo_client::tolka::offline {
namespace {

constexpr std::string_view kOfflineDocument = "offline";
constexpr std::string_view kOfflineLegacyFile = "offline.json";

// The cached conversation to evict: the smallest stamp, the first key among equal ones.
std::map<std::string, watch::Snapshot>::iterator oldest_conversation(
    std::map<std::string, watch::Snapshot>& conversations) {
  // `min_element` returns the first of equal elements, and the map is in key order: stamps a=5,
  // b=3, c=3 give b. Stamps are whole seconds, so ties are common. An empty map would give
  // `end()`, which must not be erased; the caller asks only when the map is over its limit.
  return std::min_element(
      conversations.begin(), conversations.end(),
      [](const auto& a, const auto& b) { return a.second.seen < b.second.seen; });
}

}  // namespace

std::shared_ptr<Offline> Offline::open(korvo_db::Db db, const std::filesystem::path& tolka_dir,
                                       Clock clock) {
  auto opened = store::open_doc<File>(db, kOfflineDocument, tolka_dir / kOfflineLegacyFile);
  // The constructor is private, which `std::make_shared` cannot reach, hence the plain `new`.
  return std::shared_ptr<Offline>(new Offline(std::move(opened), std::move(clock)));
}

Offline::Offline(store::Opened<File> opened, Clock clock)
    : clock_(std::move(clock)), file_(std::move(opened.doc)), writer_(std::move(opened.writer)) {}

std::uint64_t Offline::wall_now() const {
  return clock_.wall ? clock_.wall() : static_cast<std::uint64_t>(private_files::now());
}

// The caller holds `mu_`. Both fields change only after a successful write, so a failure leaves
// the change pending and does not restart the interval that `flush` waits for.
void Offline::save_locked() {
  if (!writer_.write(file_)) return;
  dirty_ = false;
  last_saved_ = clock_.monotonic();
}

std::optional<Queued> Offline::queue_replying(std::string_view daemon,
                                              std::string_view conversation, std::string_view text,
                                              std::string_view request,
                                              std::optional<Quote> reply) {
  std::scoped_lock lock(mu_);
  dirty_ = true;
  Remembered& remembered = file_.daemons[std::string(daemon)];
  if (remembered.outbox.size() >= kOutboxLimit) return std::nullopt;
  remembered.outbox.push_back(Queued{std::string(conversation), std::string(request),
                                     std::string(text), std::move(reply), wall_now()});
  // Copied while the lock is held, because another thread may change the outbox once it is
  // released. The copy is returned even if the write fails, as the message is then still queued in
  // memory.
  Queued queued = remembered.outbox.back();
  save_locked();
  return queued;
}

std::vector<Queued> Offline::outbox(std::string_view daemon) const {
  std::scoped_lock lock(mu_);
  auto it = file_.daemons.find(std::string(daemon));
  if (it == file_.daemons.end()) return {};
  return it->second.outbox;
}

// Takes no lock itself: `outbox` locks and returns a copy, which is filtered here. Locking `mu_`
// here as well would lock a non-recursive mutex twice.
std::vector<Queued> Offline::queued(std::string_view daemon, std::string_view conversation) const {
  std::vector<Queued> items = outbox(daemon);
  std::erase_if(items, [&](const Queued& q) { return q.conversation != conversation; });
  return items;
}

bool Offline::settle(std::string_view daemon, std::string_view request) {
  std::scoped_lock lock(mu_);
  auto it = file_.daemons.find(std::string(daemon));
  if (it == file_.daemons.end()) return false;
  const auto removed =
      std::erase_if(it->second.outbox, [&](const Queued& q) { return q.request == request; });
  // Only the outbox is touched, so a daemon whose last message is settled keeps its label, agent
  // and transcripts.
  if (removed == 0) return false;
  dirty_ = true;
  save_locked();
  return true;
}

void Offline::forget(std::string_view daemon) {
  std::scoped_lock lock(mu_);
  if (file_.daemons.erase(std::string(daemon)) == 0) return;
  dirty_ = true;
  save_locked();
}

void Offline::remember_agent(std::string_view daemon, std::string_view label,
                             RememberedAgent agent) {
  std::scoped_lock lock(mu_);
  Remembered& remembered = file_.daemons[std::string(daemon)];
  // Compared before `dirty_` is set, so repeating the same record causes no write. A new entry has
  // no agent and never compares equal, so even an empty label is stored.
  if (remembered.label == label && remembered.agent == agent) return;
  dirty_ = true;
  remembered.label = std::string(label);
  remembered.agent = std::move(agent);
}

std::optional<std::pair<std::string, RememberedAgent>> Offline::agent(
    std::string_view daemon) const {
  std::scoped_lock lock(mu_);
  auto it = file_.daemons.find(std::string(daemon));
  // An entry can exist without an agent, since queueing a message or caching a transcript also
  // creates one.
  if (it == file_.daemons.end() || !it->second.agent) return std::nullopt;
  return std::pair{it->second.label, *it->second.agent};
}

void Offline::remember_transcript(std::string_view daemon, std::string_view conversation,
                                  std::vector<TranscriptItem> items, bool more) {
  if (items.empty()) return;
  // Trimmed before the comparison below, because the cache holds trimmed lists: the same overlong
  // list given again then matches and keeps its stamp. With two items too many, the first two go.
  // This works on the caller's own list, so it needs no lock yet.
  if (items.size() > watch::kSnapshotItems) {
    items.erase(items.begin(), items.end() - static_cast<std::ptrdiff_t>(watch::kSnapshotItems));
    more = true;
  }
  std::scoped_lock lock(mu_);
  Remembered& remembered = file_.daemons[std::string(daemon)];
  auto& conversations = remembered.conversations;
  if (auto cached = conversations.find(std::string(conversation)); cached != conversations.end() &&
                                                                   cached->second.more == more &&
                                                                   cached->second.items == items) {
    return;
  }
  dirty_ = true;
  conversations[std::string(conversation)] = watch::Snapshot{std::move(items), more, wall_now()};
  // A ninth conversation evicts one. The loop would also bring a larger map down to the limit in
  // one call.
  while (conversations.size() > kConversationLimit) {
    conversations.erase(oldest_conversation(conversations));
  }
}

std::optional<std::pair<std::vector<TranscriptItem>, bool>> Offline::transcript(
    std::string_view daemon, std::string_view conversation) const {
  std::scoped_lock lock(mu_);
  auto it = file_.daemons.find(std::string(daemon));
  if (it == file_.daemons.end()) return std::nullopt;
  auto cached = it->second.conversations.find(std::string(conversation));
  if (cached == it->second.conversations.end()) return std::nullopt;
  return std::pair{cached->second.items, cached->second.more};
}

void Offline::flush() {
  std::scoped_lock lock(mu_);
  if (!dirty_) return;
  // After a write at 10 s, a flush at 12 s returns and one at 13 s writes. The skipped change
  // stays pending until a later call. Writes made by outbox changes count too, as they save the
  // whole document and set `last_saved_`.
  if (last_saved_ && clock_.monotonic() - *last_saved_ < kFlushInterval) return;
  save_locked();
}

File Offline::document() const {
  std::scoped_lock lock(mu_);
  return file_;
}

}  // namespace korvo_client::tolka::offline
