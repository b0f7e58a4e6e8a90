// korvo_agent/internal/semaphore.cpp — tickets in arrival order; only the waiter at the head of
// the line may take a free permit.
#include "korvo_agent/internal/semaphore.h"

#include <algorithm>

namespace korvo_agent::internal {

FifoSemaphore::Permit& FifoSemaphore::Permit::operator=(Permit&& other) noexcept {
  if (this != &other) {
    release();
    owner_ = std::move(other.owner_);
  }
  return *this;
}

void FifoSemaphore::Permit::release() {
  if (!owner_) return;
  owner_->give_back();
  owner_.reset();
}

std::shared_ptr<FifoSemaphore> FifoSemaphore::create(std::size_t permits) {
  return std::shared_ptr<FifoSemaphore>(new FifoSemaphore(permits));
}

std::expected<FifoSemaphore::Permit, AcquireError> FifoSemaphore::acquire(std::stop_token stop) {
  std::unique_lock lock(mu_);
  if (closed_) return std::unexpected(AcquireError::Closed);
  const std::uint64_t ticket = next_ticket_++;
  queue_.push_back(ticket);
  const bool served = changed_.wait(
      lock, stop, [&] { return closed_ || (available_ > 0 && queue_.front() == ticket); });
  queue_.erase(std::find(queue_.begin(), queue_.end(), ticket));
  if (closed_) return std::unexpected(AcquireError::Closed);
  if (!served) {
    // Leaving the line may put a waiter at its head that can take a free permit now.
    lock.unlock();
    changed_.notify_all();
    return std::unexpected(AcquireError::Cancelled);
  }
  --available_;
  lock.unlock();
  // The next in line may find a second free permit.
  changed_.notify_all();
  return Permit(shared_from_this());
}

void FifoSemaphore::give_back() {
  {
    std::scoped_lock lock(mu_);
    ++available_;
  }
  changed_.notify_all();
}

void FifoSemaphore::close() {
  {
    std::scoped_lock lock(mu_);
    closed_ = true;
  }
  changed_.notify_all();
}

std::size_t FifoSemaphore::available() const {
  std::scoped_lock lock(mu_);
  return available_;
}

std::size_t FifoSemaphore::waiting() const {
  std::scoped_lock lock(mu_);
  return queue_.size();
}

}  // namespace korvo_agent::internal
