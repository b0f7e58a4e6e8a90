// korvo_agent/device_store.h — the enrolled devices and their file `devices.json`: one compact
// object {"devices":[{"endpoint_id","label","enrolled_at","level"},...]}, 0600, beside the
// identity key. Reading is strict about the shape and lenient about each field; every change is
// written first and kept only once the file holds it. The store has no lock: its one owner, the
// authorization state, serialises every call.
//   auto store = enroll::DeviceStore::load(state_dir / "devices.json");
//   auto added = store->enroll(id, "phone", Level::View, enroll::unix_now());
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_agent/enroll.h"
#include "korvo_agent/error.h"
#include "korvo_client/json_fwd.h"
#include "korvo_client/strict_json.h"

namespace korvo_agent::enroll {

class DeviceStore {
 public:
  // An empty store for `path` that has read nothing.
  explicit DeviceStore(std::filesystem::path path) : path_(std::move(path)) {}

  // The devices in the file at `path`; a missing file is an empty store (and is not created).
  // A read failure is `Io`; a file that is not JSON is `DeviceStore` with the reader's text and
  // its line and column; "the store has no `devices` array"; "a device entry is missing
  // `endpoint_id`".
  static std::expected<DeviceStore, Error> load(std::filesystem::path path);

  // Adds the id at control, with no label and enrolled at `now`, in memory only; nothing when
  // it is present.
  void allow(std::string_view id, std::uint64_t now);
  // Appends the device (true), or false when the id is present (its record stays as it is).
  std::expected<bool, Error> enroll(std::string_view id, std::string_view label, Level level,
                                    std::uint64_t now);
  // Removes every record of the id (true), or false when there is none.
  std::expected<bool, Error> revoke(std::string_view id);
  // Sets the level on every record of the id (true), or false when the id is absent or its first
  // record already has that level. Raises as readily as it lowers.
  std::expected<bool, Error> set_level(std::string_view id, Level level);

  // The first record of the id: a file edited by hand may hold several.
  const Device* find(std::string_view id) const;
  const std::vector<Device>& devices() const { return devices_; }
  const std::filesystem::path& path() const { return path_; }

 private:
  // Writes the whole list as the file's new content; the changing calls commit only after it.
  static std::expected<void, Error> save(const std::filesystem::path& path,
                                         const std::vector<Device>& devices);

  std::filesystem::path path_;
  std::vector<Device> devices_;  // in file order, new records at the end
};

// One element of the file's `devices` array: `endpoint_id` must be a string ("a device entry is
// missing `endpoint_id`"); a `label` that is no string is empty, an `enrolled_at` that is no
// integer from 0 to 2^64-1 is 0, and a `level` other than "view" or "operate" is control.
std::expected<Device, Error> parse_device(const korvo_client::strict_json::Value& entry);

// The device objects of the file, the admin socket's status and the "devices" reply: a JSON
// array of {"endpoint_id","label","enrolled_at","level"} in the order given.
korvo_client::Json devices_json(std::span<const Device> devices);

}  // namespace korvo_agent::enroll
