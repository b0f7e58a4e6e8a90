// korvo/gui/window/view/page_states.h — the records of a window's pages: one of each type, made in
// the order the window's parts list them when the window opens (window_parts.h) and dropped in the
// reverse when it closes. The store names no page: each record type lives in its page's own folder,
// and a file that reaches into a page includes that page's header, so a change to one page
// recompiles that page and its users, not the window.
//   auto& tab = view.pages.get<files::FilesView>();
#pragma once

#include <cassert>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvo::gui {

// Whether a tab that keeps whose data it holds (none until its first upkeep; an absent endpoint
// is this computer) holds `endpoint`'s.
inline bool holds_endpoint(const std::optional<std::optional<std::string>>& held,
                           const std::optional<std::string>& endpoint) {
  return held && *held == endpoint;
}

class PageStates {
 public:
  PageStates() = default;
  ~PageStates();
  PageStates(const PageStates&) = delete;
  PageStates& operator=(const PageStates&) = delete;

  // The record of type `Record`. Asking for a record no part made is a programming error.
  template <class Record>
  Record& get() {
    return *static_cast<Record*>(find(slot_of<Record>()));
  }
  template <class Record>
  const Record& get() const {
    return *static_cast<const Record*>(find(slot_of<Record>()));
  }

  // Makes the record of type `Record` from `args` (none: value-initialised); each type is made
  // once per window.
  template <class Record, class... Args>
  Record& make(Args&&... args) {
    auto record = std::make_unique<Record>(std::forward<Args>(args)...);
    Record& made = *record;
    adopt(slot_of<Record>(), record.release(), [](void* r) { delete static_cast<Record*>(r); });
    return made;
  }

 private:
  // Each record type's index into by_slot_, the same in every window of the process.
  static std::size_t next_slot();
  template <class Record>
  static std::size_t slot_of() {
    static const std::size_t slot = next_slot();
    return slot;
  }

  void* find(std::size_t slot) const {
    assert(slot < by_slot_.size() && by_slot_[slot] != nullptr);
    return by_slot_[slot];
  }
  void adopt(std::size_t slot, void* record, void (*drop)(void*));

  struct Owned {
    void* record;
    void (*drop)(void*);
  };
  std::vector<void*> by_slot_;
  std::vector<Owned> made_;  // in the order made
};

}  // namespace korvo::gui
