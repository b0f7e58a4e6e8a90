// korvo_agent/watch/slots.h — how many live streams may be open: 8 on the machine, 2 per device.
// A stream holds a `Slot` for its whole life; dropping the slot frees it. One `Slots` serves
// every stream of a hub, from any thread, and nothing in it ever waits.
//   auto slot = slots.acquire(device_id);
//   if (!slot) return busy(slot.error());
#pragma once

#include <cstddef>
#include <expected>
#include <memory>
#include <string>
#include <string_view>

namespace korvo_agent::watch {

// Live streams open on the machine at once, whichever devices hold them.
inline constexpr std::size_t kMachineSlots = 8;
// Live streams one device may hold at once.
inline constexpr std::size_t kDeviceSlots = 2;

inline constexpr std::string_view kMachineFull = "too many live streams are open on this machine";
inline constexpr std::string_view kDeviceFull = "this device already holds its live streams";

struct SlotTable;

// One held live-stream slot: a machine permit and one of its device's two. Move-only.
class Slot {
 public:
  Slot(Slot&& other) noexcept = default;
  Slot& operator=(Slot&& other) noexcept;
  Slot(const Slot&) = delete;
  Slot& operator=(const Slot&) = delete;
  ~Slot();

 private:
  friend class Slots;
  Slot(std::shared_ptr<SlotTable> table, std::string device)
      : table_(std::move(table)), device_(std::move(device)) {}
  void release();

  std::shared_ptr<SlotTable> table_;  // null once moved from
  std::string device_;
};

class Slots {
 public:
  // kMachineSlots permits and no holders.
  Slots();

  // A slot for the device with this endpoint id text: the machine permit is taken first (never
  // waiting), then the device's count is checked. The failure is the text to show, kMachineFull
  // or kDeviceFull; a refusal for the device gives its machine permit back.
  std::expected<Slot, std::string_view> acquire(std::string_view device);

 private:
  std::shared_ptr<SlotTable> table_;
};

}  // namespace korvo_agent::watch
