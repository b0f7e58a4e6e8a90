// korvo_agent/push/store.h — the phones that asked for push notifications: one registration
// (push token and sandbox flag) per device, kept in memory and in `push.json` beside
// devices.json. The hub registers and unregisters; the push loops read copies, wait for the first
// registration and drop the devices that are no longer paired.
//   auto store = push::PushStore::load(p2p::state_file(identity, p2p::kPushFile));
//   if (auto ok = store->register_device(device, token, false); !ok) refuse(ok.error());
//
// One mutex guards the map for each whole read-modify-write, the file write included, so saves
// never interleave and the file always matches a state the map had. Safe from any thread.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <expected>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_agent/error.h"
#include "korvo_client/json_fwd.h"

namespace korvo_agent::enroll {
class AuthState;
}

namespace korvo_agent::push {

inline constexpr std::size_t kMinTokenLength = 64;
inline constexpr std::size_t kMaxTokenLength = 200;

inline constexpr std::string_view kNotADeviceToken = "that is not a device token";
inline constexpr std::string_view kCouldNotSaveRegistration = "could not save the registration";

// kMinTokenLength to kMaxTokenLength bytes, each "0" to "9" or "a" to "f".
bool is_device_token(std::string_view token);

struct Registration {
  std::string device;  // the device's endpoint id text: the key
  std::string token;
  bool sandbox = false;

  // One element of push.json's "registrations": nothing unless "device" is text and "token" is
  // text that is a device token; a "sandbox" that is not a boolean reads as false.
  static std::optional<Registration> from_json(const korvo_client::Json& element);

  friend bool operator==(const Registration&, const Registration&) = default;
};

class PushStore {
 public:
  struct Entry {
    std::string token;
    bool sandbox = false;
  };
  // Ordered by the bytes of the device text.
  using Map = std::map<std::string, Entry, std::less<>>;

  // The registrations in the file at `path`. Never fails: a file that cannot be read gives an
  // empty store silently; one that is not a JSON object with a "registrations" array gives an
  // empty store and "korvo-agent: ignoring unreadable push registrations" on standard error.
  // Invalid elements are dropped silently; of two naming one device the later wins. Writes
  // nothing.
  static std::shared_ptr<PushStore> load(std::filesystem::path path);

  PushStore(const PushStore&) = delete;
  PushStore& operator=(const PushStore&) = delete;

  // Sets the device's registration (replacing an earlier one), saves, then wakes every
  // wait_for_registration. kNotADeviceToken or kCouldNotSaveRegistration, and nothing changes.
  std::expected<void, std::string> register_device(std::string_view device, std::string_view token,
                                                   bool sandbox);
  // Removes the device's registration and saves; false (nothing written) when it had none. A
  // failed save writes "korvo-agent: could not save push registrations" and the device stays
  // removed in memory.
  bool unregister(std::string_view device);
  // Copies, in device order.
  std::vector<Registration> snapshot() const;
  bool is_empty() const;
  // Blocks until at least one registration exists (returns at once when one does); false when
  // `stop` was requested first.
  bool wait_for_registration(std::stop_token stop) const;
  // Unregisters, one by one, every device that `auth` no longer gives a level (a revoked
  // device). The store's lock is taken before the authorization state's, never the other way.
  void drop_unpaired(const enroll::AuthState& auth);

  // Writes `map` to the file, compact, through the agent's atomic private-file write.
  std::expected<void, Error> save(const Map& map) const;

  const std::filesystem::path& path() const { return path_; }

 private:
  PushStore(std::filesystem::path path, Map map) : path_(std::move(path)), map_(std::move(map)) {}

  const std::filesystem::path path_;
  mutable std::mutex mu_;
  Map map_;  // guarded by mu_
  mutable std::condition_variable_any registered_;
};

}  // namespace korvo_agent::push
