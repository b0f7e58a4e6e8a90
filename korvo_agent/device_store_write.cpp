// korvo_agent/device_store_write.cpp — the store as JSON: the device objects of the file and of
// the admin socket's replies, and the whole file, written atomically.
#include "korvo_agent/device_store.h"

#include "korvo_agent/atomic_write.h"
#include "korvo_client/json.h"

namespace korvo_agent::enroll {

using korvo_client::Json;

Json devices_json(std::span<const Device> devices) {
  Json list = Json::array();
  for (const Device& d : devices) {
    Json row = Json::object();
    row["endpoint_id"] = d.endpoint_id;
    row["label"] = d.label;
    row["enrolled_at"] = d.enrolled_at;
    row["level"] = level_word(d.level);
    list.push_back(std::move(row));
  }
  return list;
}

std::expected<void, Error> DeviceStore::save(const std::filesystem::path& path,
                                             const std::vector<Device>& devices) {
  Json file = Json::object();
  file["devices"] = devices_json(devices);
  const std::string text = file.dump(-1, ' ', false, Json::error_handler_t::replace);
  return write_atomically(
      path, std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace korvo_agent::enroll
