// korvo_agent/push/store.cpp — push.json read leniently and written whole on every change.
#include "korvo_agent/push/store.h"

#include <fmt/format.h>

#include "korvo_agent/atomic_write.h"
#include "korvo_agent/auth_state.h"
#include "korvo_agent/push/store_file.h"
#include "korvo_client/whole_file.h"

namespace korvo_agent::push {

bool is_device_token(std::string_view token) {
  if (token.size() < kMinTokenLength || token.size() > kMaxTokenLength) return false;
  for (const char c : token) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

std::shared_ptr<PushStore> PushStore::load(std::filesystem::path path) {
  Map map;
  if (const auto text = korvo_client::read_whole_file(path)) {
    if (auto found = registrations_in(*text)) {
      // Of two naming one device the later wins.
      for (Registration& r : *found) {
        map.insert_or_assign(std::move(r.device), Entry{std::move(r.token), r.sandbox});
      }
    } else {
      fmt::print(stderr, "korvo-agent: ignoring unreadable push registrations\n");
    }
  }
  return std::shared_ptr<PushStore>(new PushStore(std::move(path), std::move(map)));
}

std::expected<void, std::string> PushStore::register_device(std::string_view device,
                                                            std::string_view token, bool sandbox) {
  if (!is_device_token(token)) return std::unexpected(std::string(kNotADeviceToken));
  {
    std::scoped_lock lock(mu_);
    Map next = map_;
    next.insert_or_assign(std::string(device), Entry{std::string(token), sandbox});
    if (!save(next)) return std::unexpected(std::string(kCouldNotSaveRegistration));
    map_ = std::move(next);
  }
  registered_.notify_all();
  return {};
}

bool PushStore::unregister(std::string_view device) {
  std::scoped_lock lock(mu_);
  const auto it = map_.find(device);
  if (it == map_.end()) return false;
  Map next = map_;
  next.erase(std::string(device));
  if (!save(next)) fmt::print(stderr, "korvo-agent: could not save push registrations\n");
  map_ = std::move(next);
  return true;
}

std::vector<Registration> PushStore::snapshot() const {
  std::scoped_lock lock(mu_);
  std::vector<Registration> out;
  out.reserve(map_.size());
  for (const auto& [device, entry] : map_) out.push_back({device, entry.token, entry.sandbox});
  return out;
}

bool PushStore::is_empty() const {
  std::scoped_lock lock(mu_);
  return map_.empty();
}

bool PushStore::wait_for_registration(std::stop_token stop) const {
  // The check and the wait are one step under the lock, so a registration between them is
  // never missed.
  std::unique_lock lock(mu_);
  return registered_.wait(lock, stop, [&] { return !map_.empty(); });
}

void PushStore::drop_unpaired(const enroll::AuthState& auth) {
  std::vector<std::string> unpaired;
  {
    std::scoped_lock lock(mu_);
    for (const auto& [device, entry] : map_) {
      if (!auth.level_of(device)) unpaired.push_back(device);
    }
  }
  for (const auto& device : unpaired) unregister(device);
}

std::expected<void, Error> PushStore::save(const Map& map) const {
  const std::string text = push_file_text(map);
  return enroll::write_atomically(
      path_, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace korvo_agent::push
