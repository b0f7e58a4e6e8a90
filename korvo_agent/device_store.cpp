// korvo_agent/device_store.cpp — reading devices.json leniently, and the changes to the store,
// each written whole first (device_store_write.cpp).
#include "korvo_agent/device_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "korvo_client/unique_fd.h"

namespace korvo_agent::enroll {
namespace {

namespace fs = std::filesystem;
namespace strict_json = korvo_client::strict_json;
using korvo_client::IoError;

constexpr std::string_view kNoArray = "the store has no `devices` array";
constexpr std::string_view kNoEndpointId = "a device entry is missing `endpoint_id`";

Error store_error(std::string_view text) { return Error(error::DeviceStore{std::string(text)}); }

const strict_json::Value* store_member(const strict_json::Value& object, std::string_view key) {
  const auto* members = object.as_object();
  return members ? strict_json::find_last(*members, key) : nullptr;
}

// The whole file; nothing when it does not exist.
std::expected<std::optional<std::string>, IoError> read_store_file(const fs::path& path) {
  korvo_client::UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) {
    if (errno == ENOENT) return std::nullopt;
    return std::unexpected(IoError::last_os_error());
  }
  std::string text;
  char buffer[8192];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::unexpected(IoError::last_os_error());
    if (n == 0) return text;
    text.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

std::expected<Device, Error> parse_device(const strict_json::Value& entry) {
  const auto* id = store_member(entry, "endpoint_id");
  if (!id || !id->as_string()) return std::unexpected(store_error(kNoEndpointId));
  Device device;
  device.endpoint_id = *id->as_string();
  if (const auto* label = store_member(entry, "label"); label && label->as_string()) {
    device.label = *label->as_string();
  }
  if (const auto* at = store_member(entry, "enrolled_at"); at && at->as_number()) {
    const auto& number = *at->as_number();
    if (number.form == strict_json::Number::Form::Unsigned) device.enrolled_at = number.unsigned_value;
  }
  if (const auto* level = store_member(entry, "level"); level && level->as_string()) {
    if (*level->as_string() == "view") device.level = Level::View;
    if (*level->as_string() == "operate") device.level = Level::Operate;
  }
  return device;
}

std::expected<DeviceStore, Error> DeviceStore::load(fs::path path) {
  auto text = read_store_file(path);
  if (!text) return std::unexpected(Error(text.error()));
  DeviceStore store(std::move(path));
  if (!*text) return store;
  auto value = strict_json::parse(**text);
  if (!value) return std::unexpected(store_error(value.error().to_string()));
  const auto* entries = store_member(*value, "devices");
  if (!entries || !entries->as_array()) return std::unexpected(store_error(kNoArray));
  for (const auto& entry : *entries->as_array()) {
    auto device = parse_device(entry);
    if (!device) return std::unexpected(device.error());
    store.devices_.push_back(std::move(*device));
  }
  return store;
}

const Device* DeviceStore::find(std::string_view id) const {
  auto it = std::find_if(devices_.begin(), devices_.end(),
                         [&](const Device& d) { return d.endpoint_id == id; });
  return it == devices_.end() ? nullptr : &*it;
}

void DeviceStore::allow(std::string_view id, std::uint64_t now) {
  if (find(id)) return;
  devices_.push_back(Device{std::string(id), "", now, Level::Control});
}

std::expected<bool, Error> DeviceStore::enroll(std::string_view id, std::string_view label,
                                               Level level, std::uint64_t now) {
  if (find(id)) return false;
  auto next = devices_;
  next.push_back(Device{std::string(id), std::string(label), now, level});
  if (auto saved = save(path_, next); !saved) return std::unexpected(saved.error());
  devices_ = std::move(next);
  return true;
}

std::expected<bool, Error> DeviceStore::revoke(std::string_view id) {
  if (!find(id)) return false;
  auto next = devices_;
  std::erase_if(next, [&](const Device& d) { return d.endpoint_id == id; });
  if (auto saved = save(path_, next); !saved) return std::unexpected(saved.error());
  devices_ = std::move(next);
  return true;
}

std::expected<bool, Error> DeviceStore::set_level(std::string_view id, Level level) {
  const Device* first = find(id);
  if (!first || first->level == level) return false;
  auto next = devices_;
  for (Device& d : next) {
    if (d.endpoint_id == id) d.level = level;
  }
  if (auto saved = save(path_, next); !saved) return std::unexpected(saved.error());
  devices_ = std::move(next);
  return true;
}

}  // namespace korvo_agent::enroll
