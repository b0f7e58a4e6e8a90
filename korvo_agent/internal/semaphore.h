// korvo_agent/internal/semaphore.h — a counting semaphore that serves its waiters in arrival
// order and can be closed: the hub's work permits and its one-permit launch gates. A permit is
// an owner object; dropping it gives the permit back, from any thread.
//   auto permits = internal::FifoSemaphore::create(6);
//   auto permit = permits->acquire(stop);
//   if (!permit) return permit.error() == AcquireError::Closed ? shutting_down() : gave_up();
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <expected>
#include <memory>
#include <mutex>
#include <stop_token>

namespace korvo_agent::internal {

enum class AcquireError {
  Closed,     // the semaphore was closed before a permit came
  Cancelled,  // the waiter's stop token was triggered first
};

class FifoSemaphore : public std::enable_shared_from_this<FifoSemaphore> {
 public:
  // One permit taken; given back when dropped. Keeps its semaphore alive.
  class Permit {
   public:
    Permit(Permit&& other) noexcept = default;
    Permit& operator=(Permit&& other) noexcept;
    Permit(const Permit&) = delete;
    Permit& operator=(const Permit&) = delete;
    ~Permit() { release(); }

   private:
    friend class FifoSemaphore;
    explicit Permit(std::shared_ptr<FifoSemaphore> owner) : owner_(std::move(owner)) {}
    void release();
    std::shared_ptr<FifoSemaphore> owner_;
  };

  static std::shared_ptr<FifoSemaphore> create(std::size_t permits);
  FifoSemaphore(const FifoSemaphore&) = delete;
  FifoSemaphore& operator=(const FifoSemaphore&) = delete;

  // Waits until a permit is free and every earlier waiter has been served. Closed at once once
  // the semaphore is closed (also for waiters already queued); Cancelled when `stop` fires
  // first, which hands the turn on to the next waiter.
  std::expected<Permit, AcquireError> acquire(std::stop_token stop = {});
  // Ends every wait, now and later, with Closed. Permits already out stay valid.
  void close();

  std::size_t available() const;
  std::size_t waiting() const;

 private:
  explicit FifoSemaphore(std::size_t permits) : available_(permits) {}
  void give_back();

  mutable std::mutex mu_;  // guards everything below
  std::condition_variable_any changed_;
  std::size_t available_;
  std::deque<std::uint64_t> queue_;  // tickets of the waiters, first in line first
  std::uint64_t next_ticket_ = 0;
  bool closed_ = false;
};

}  // namespace korvo_agent::internal
