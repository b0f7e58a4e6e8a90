// korvo_agent/watch/slots.cpp — the machine permits and the per-device counts.
#include "korvo_agent/watch/slots.h"

#include <atomic>
#include <map>
#include <mutex>

namespace korvo_agent::watch {

struct SlotTable {
  // Taken by compare-and-swap, so that taking one never waits.
  std::atomic<std::size_t> permits{kMachineSlots};
  std::mutex mu;  // guards holders; held only for a lookup and a count change
  // Live streams per device id; an entry exists only while its count is at least 1.
  std::map<std::string, std::size_t, std::less<>> holders;

  bool take_permit() {
    std::size_t left = permits.load(std::memory_order_relaxed);
    do {
      if (left == 0) return false;
    } while (!permits.compare_exchange_weak(left, left - 1, std::memory_order_acq_rel,
                                            std::memory_order_relaxed));
    return true;
  }
  void give_permit() { permits.fetch_add(1, std::memory_order_acq_rel); }
};

Slots::Slots() : table_(std::make_shared<SlotTable>()) {}

std::expected<Slot, std::string_view> Slots::acquire(std::string_view device) {
  if (!table_->take_permit()) return std::unexpected(kMachineFull);
  {
    std::scoped_lock lock(table_->mu);
    auto it = table_->holders.find(device);
    if (it == table_->holders.end()) it = table_->holders.emplace(std::string(device), 0).first;
    if (it->second >= kDeviceSlots) {
      table_->give_permit();
      return std::unexpected(kDeviceFull);
    }
    ++it->second;
  }
  return Slot(table_, std::string(device));
}

Slot& Slot::operator=(Slot&& other) noexcept {
  if (this != &other) {
    release();
    table_ = std::move(other.table_);
    device_ = std::move(other.device_);
  }
  return *this;
}

Slot::~Slot() { release(); }

void Slot::release() {
  if (!table_) return;
  {
    std::scoped_lock lock(table_->mu);
    if (const auto it = table_->holders.find(device_); it != table_->holders.end()) {
      if (it->second <= 1) {
        table_->holders.erase(it);
      } else {
        --it->second;
      }
    }
  }
  table_->give_permit();
  table_.reset();
}

}  // namespace korvo_agent::watch
