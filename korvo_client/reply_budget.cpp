// korvo_client/reply_budget.cpp — the shared count and the waiting rule of reply_budget.h.
#include "korvo_client/reply_budget.h"

#include <malloc.h>

#include <algorithm>
#include <utility>

namespace korvo_client::reply_budget {

std::size_t Budget::in_use() const {
  std::scoped_lock lock(mu_);
  return used_;
}

std::size_t Budget::peak() const {
  std::scoped_lock lock(mu_);
  return peak_;
}

bool Budget::take(std::uint64_t ticket, std::size_t own, std::size_t bytes) {
  std::unique_lock lock(mu_);
  const auto fits = [&] { return bytes <= limit_ - used_; };
  // Waiting helps only while others hold some of the budget; only the first growing hold waits,
  // so no two wait on each other.
  const auto may_wait = [&] { return used_ > own && *growing_.begin() == ticket; };
  if (!fits() && may_wait()) {
    const auto until = std::chrono::steady_clock::now() + kFirstWait;
    while (!fits() && may_wait() && room_.wait_until(lock, until) != std::cv_status::timeout) {
    }
  }
  if (!fits()) return false;
  used_ += bytes;
  peak_ = std::max(peak_, used_);
  return true;
}

void Budget::give(std::size_t bytes) {
  if (bytes == 0) return;
  // A large value is millions of small blocks, which the allocator keeps once they are free (in
  // the heap of the thread that parsed it): they would stay resident, and the next reply's on
  // another thread would add up with them past the budget. So they go back to the system before
  // the room is given to another reply.
  if (bytes >= kGiveBackFrom) ::malloc_trim(0);
  {
    std::scoped_lock lock(mu_);
    used_ -= bytes;
  }
  room_.notify_all();
}

std::uint64_t Budget::start_growing() {
  std::scoped_lock lock(mu_);
  const std::uint64_t ticket = next_ticket_++;
  growing_.insert(ticket);
  return ticket;
}

void Budget::stop_growing(std::uint64_t ticket) {
  {
    std::scoped_lock lock(mu_);
    growing_.erase(ticket);
  }
  // The first growing hold may now be another one, which may wait where it could not.
  room_.notify_all();
}

Budget& shared() {
  // Never destroyed: detached threads (the agent feed's) may still read a reply as the process
  // exits.
  static Budget* const budget = new Budget(kSharedLimit);
  return *budget;
}

Hold::Hold(Hold&& other) noexcept
    : budget_(other.budget_),
      bytes_(std::exchange(other.bytes_, 0)),
      taken_(std::exchange(other.taken_, 0)),
      ticket_(std::exchange(other.ticket_, 0)) {}

Hold& Hold::operator=(Hold&& other) noexcept {
  if (this != &other) {
    give_all();
    budget_ = other.budget_;
    bytes_ = std::exchange(other.bytes_, 0);
    taken_ = std::exchange(other.taken_, 0);
    ticket_ = std::exchange(other.ticket_, 0);
  }
  return *this;
}

Hold::~Hold() { give_all(); }

void Hold::give_all() {
  settle();
  budget_->give(taken_);
  bytes_ = 0;
  taken_ = 0;
}

bool Hold::resize(std::size_t bytes) {
  const std::size_t steps = bytes / kStep + (bytes % kStep != 0);
  const std::size_t wanted = steps * kStep;
  if (wanted > taken_) {
    if (ticket_ == 0) ticket_ = budget_->start_growing();
    if (!budget_->take(ticket_, taken_, wanted - taken_)) return false;
  } else {
    budget_->give(taken_ - wanted);
  }
  taken_ = wanted;
  bytes_ = bytes;
  return true;
}

void Hold::settle() {
  if (ticket_ == 0) return;
  budget_->stop_growing(std::exchange(ticket_, 0));
}

}  // namespace korvo_client::reply_budget
