// korvo_client/tolka/contacts.h — the device's address book for the chat: the people and tolka
// agents it accepts messages from, and the pairing requests waiting for the person's answer.
// One document, "contacts", held whole in memory and written whole after every change. There
// is one directory per process, shared by every thread.
//   auto dir = contacts::Directory::open(db, config_dir / "tolka");
//   auto [outcome, is_new] = dir->pair(id, "build box", ticket);
#pragma once

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/io_error.h"
#include "korvo_client/tolka/contacts_file.h"
#include "korvo_client/tolka/store.h"

namespace korvo_client::tolka::contacts {

// The most pairing requests kept; a newer one pushes out the oldest.
inline constexpr std::size_t kRequestLimit = 20;
// The longest display name, in characters.
inline constexpr std::size_t kNameLimit = 60;

// What `pair` answered: the agent is already a contact, the person declined it this run, or its
// request waits (`is_new` when no request of that device was waiting before).
struct PairResult {
  enum class Outcome { Pending, Accepted, Declined };
  Outcome outcome = Outcome::Pending;
  bool is_new = false;

  friend bool operator==(const PairResult&, const PairResult&) = default;
};

// What `accept` did.
enum class Accepted { Nothing, Agent, Person };

class Directory {
 public:
  // The directory of row "contacts", or of the legacy file "contacts.json" in `legacy_dir`.
  static std::shared_ptr<Directory> open(korvo_db::Db db, const std::filesystem::path& legacy_dir);

  Directory(const Directory&) = delete;
  Directory& operator=(const Directory&) = delete;

  // Every operation is safe from any thread. A change is applied in memory first and stays when
  // the save fails; the operations that return a save's failure give it as an I/O error.

  // Adds a person, or renames a contact (keeping its ticket unless one is given, and its time
  // and kind); a waiting request of the device goes.
  std::expected<void, IoError> add(std::string_view id, std::string_view name,
                                   std::optional<std::string> ticket);
  // A tolka agent asks to be connected. A save failure is dropped.
  PairResult pair(std::string_view id, std::string_view label, std::optional<std::string> ticket);
  // A device that is not a person contact sent a message: records (or renews) its request.
  // Whether none was waiting before. A save failure is dropped.
  bool knock(std::string_view id);
  // Whether any contact, person or agent, has this ID.
  bool knows(std::string_view id) const;
  // Turns the device's request into a contact; `Nothing` (and no write) without a request.
  std::expected<Accepted, IoError> accept(std::string_view id);
  std::expected<void, IoError> remove(std::string_view id);
  // Whether a contact had this ID; the document is written either way.
  std::expected<bool, IoError> rename(std::string_view id, std::string_view name);
  // The person declines the device's request; an agent's later `pair` calls are declined until
  // the program ends.
  std::expected<void, IoError> dismiss(std::string_view id);

  // The person contact with this ID (none for an agent's).
  std::optional<Contact> contact(std::string_view id) const;
  std::vector<Contact> daemons() const;   // agent contacts, in list order
  std::vector<Contact> contacts() const;  // person contacts, in list order
  std::vector<Request> requests() const;  // newest first
  // A copy of the whole document as it stands in memory.
  File document() const;

  // Grows with every change in memory (a change whose save failed too), so that a poller can
  // tell that something changed without comparing the lists.
  std::uint64_t changes() const { return changes_.load(); }

 private:
  explicit Directory(store::Opened<File> opened);

  // Counts the change and writes the document; the caller holds `mu_`.
  std::expected<void, IoError> save_locked();

  mutable std::mutex mu_;  // guards file_ and writer_; taken before the database's lock
  File file_;
  store::DocWriter writer_;

  mutable std::mutex dismissed_mu_;  // guards dismissed_; never held together with mu_
  std::set<std::string, std::less<>> dismissed_;

  std::atomic<std::uint64_t> changes_{0};
};

// The name rule: white-space runs become one space and the ends are trimmed, at most
// kNameLimit characters are kept, and an empty result is the first 8 characters of `id`.
std::string clean_contact_name(std::string_view proposed, std::string_view id);

}  // namespace korvo_client::tolka::contacts
