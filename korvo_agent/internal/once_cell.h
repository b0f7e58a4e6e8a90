// korvo_agent/internal/once_cell.h — a cell that is filled once and then only read, shared by
// threads that want the same answer: the first to ask computes it while the others wait, and a
// computation that gives nothing (it failed or was abandoned) leaves the cell empty for the next.
//   auto outcome = cell->get_or_init([&] { return std::optional(launch()); }, stop);
#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>
#include <utility>

namespace korvo_agent::internal {

template <class T>
class OnceCell {
 public:
  OnceCell() = default;
  OnceCell(const OnceCell&) = delete;
  OnceCell& operator=(const OnceCell&) = delete;

  // A copy of the value, once there is one.
  std::optional<T> get() const {
    std::scoped_lock lock(mu_);
    return value_;
  }

  // The value once someone has filled the cell; nothing when `stop` fires first.
  std::optional<T> wait(std::stop_token stop) {
    std::unique_lock lock(mu_);
    if (!changed_.wait(lock, stop, [&] { return value_.has_value(); })) return std::nullopt;
    return value_;
  }

  // Fills the cell unless it is full; true when this call filled it. Wakes every waiter.
  bool set(T value) {
    {
      std::scoped_lock lock(mu_);
      if (value_) return false;
      value_.emplace(std::move(value));
    }
    changed_.notify_all();
    return true;
  }

  // The value; when the cell is empty and nobody is filling it, this caller runs `init` (without
  // the lock) and fills the cell with what it gives. While another caller's `init` runs, waits
  // for it; when that gives nothing, the next waiter runs its own. Nothing when `stop` fires
  // first, or when this caller's `init` gave nothing.
  template <class Init>
  std::optional<T> get_or_init(Init init, std::stop_token stop = {}) {
    std::unique_lock lock(mu_);
    for (;;) {
      if (value_) return value_;
      if (!filling_) break;
      if (!changed_.wait(lock, stop, [&] { return value_.has_value() || !filling_; })) {
        return std::nullopt;
      }
    }
    filling_ = true;
    lock.unlock();
    std::optional<T> made;
    try {
      made = init();
    } catch (...) {
      finish_filling(std::nullopt);
      throw;
    }
    return finish_filling(std::move(made));
  }

 private:
  std::optional<T> finish_filling(std::optional<T> made) {
    std::optional<T> out;
    {
      std::scoped_lock lock(mu_);
      filling_ = false;
      // A `set` may have come in while `init` ran: the first value stays.
      if (made && !value_) value_.emplace(std::move(*made));
      if (made) out = value_;
    }
    changed_.notify_all();
    return out;
  }

  mutable std::mutex mu_;  // guards value_ and filling_
  std::condition_variable_any changed_;
  std::optional<T> value_;
  bool filling_ = false;
};

}  // namespace korvo_agent::internal
