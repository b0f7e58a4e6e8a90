// korvo_client/tolka/channels.h — this device's copies of the group chats it knows: their
// members, the channels it has left, the members their owners removed, and the tolka agents
// attached to each. One document, "channels", held whole in memory and written whole after
// every change; one store per process, shared by every thread. The store checks one right only:
// a known channel's members grow from an announcement only when its owner sent it (`learn`);
// every other rule about who may do what is its callers'.
//   auto store = channels::Channels::open(db, config_dir / "tolka");
//   auto channel = store->create("Release crew", {alice_id, bob_id});
#pragma once

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/io_error.h"
#include "korvo_client/tolka/contacts_file.h"
#include "korvo_client/tolka/store.h"

namespace korvo_client::tolka::channels {

// The most members a channel keeps besides its owner.
inline constexpr std::size_t kMemberLimit = 50;
// The longest channel name, in characters.
inline constexpr std::size_t kChannelNameLimit = 40;

// What `learn` made of an announcement.
enum class Learned { New, Known, Left };

class Channels {
 public:
  // The store of row "channels", or of the legacy file "channels.json" in `tolka_dir`, the
  // chat's folder, which also holds this device's identity key.
  static std::shared_ptr<Channels> open(korvo_db::Db db, const std::filesystem::path& tolka_dir);

  Channels(const Channels&) = delete;
  Channels& operator=(const Channels&) = delete;

  // Every operation is safe from any thread. A change is applied in memory first and stays when
  // the save fails; only `create` and `remove` return a save's failure.

  // A new channel owned by this device with a fresh random ID, the cleaned name and the valid
  // members among `members`. An Other I/O error with the key's text when this device's ID
  // cannot be had (then nothing is stored).
  std::expected<Channel, IoError> create(std::string_view name,
                                         std::span<const std::string> members);
  // The owner adds a member (also taking it off the channel's removed list). Whether the
  // channel exists; the document is written either way.
  bool invite(std::string_view channel, std::string_view member);
  // The owner removes members, who are then kept out of later announcements. Whether the
  // channel exists; the document is written either way.
  bool remove_members(std::string_view channel, std::span<const std::string> ids);
  // A message for the channel arrived from `sender`. A left channel is ignored; a known one
  // takes the announced members only when `sender` is its owner; an unknown one is stored,
  // whoever sent it. That first announcement is trusted, owner included: a known weakness that
  // peers rely on, since a member may hear of a channel first from any other member.
  Learned learn(std::string_view channel, std::string_view name,
                std::span<const std::string> members, std::string_view self,
                std::string_view sender, std::string_view owner);
  // This device was added again to a channel it had left; the next `learn` brings it back.
  void rejoin(std::string_view channel);
  // Leaves the channel: it and its agents go, its ID is recorded as left, its removed list stays.
  std::expected<void, IoError> remove(std::string_view channel);
  // The owner added these members again: they come off the removed list.
  void restore(std::string_view channel, std::span<const std::string> ids);
  // Attaches (at most once) or detaches an agent; false, and no write, for an unknown channel.
  bool set_agent(std::string_view channel, std::string_view agent, bool attach);

  std::vector<std::string> agents(std::string_view channel) const;
  std::optional<Channel> get(std::string_view channel) const;
  std::vector<Channel> list() const;
  // A copy of the whole document as it stands in memory.
  File document() const;

  // Grows with every change in memory (a change whose save failed too).
  std::uint64_t changes() const { return changes_.load(); }

 private:
  Channels(std::filesystem::path tolka_dir, store::Opened<File> opened);

  // Counts the change and writes the document; the caller holds `mu_`.
  std::expected<void, IoError> save_locked();
  Channel* find_locked(std::string_view channel);

  const std::filesystem::path tolka_dir_;
  mutable std::mutex mu_;  // guards file_ and writer_; taken before the database's lock
  File file_;
  store::DocWriter writer_;
  std::atomic<std::uint64_t> changes_{0};
};

// A channel name as people type it made fit to show and compare: white space trimmed, leading
// "#" dropped, inner white space turned into "-", control characters, ":" and "@" dropped, the
// rest lower-cased, at most kChannelNameLimit characters; "channel" when nothing is left.
std::string clean_name(std::string_view name);

// The member rule: the candidates that are 64 ASCII hexadecimal digits, in lower case, without
// repeats and without the excluded IDs, at most kMemberLimit, in candidate order.
std::vector<std::string> member_list(std::span<const std::string> candidates,
                                     std::span<const std::string> excluded);

// Appends each byte's two lower-case hexadecimal digits to `out`.
void hex_string(std::span<const std::uint8_t> bytes, std::string& out);

}  // namespace korvo_client::tolka::channels
