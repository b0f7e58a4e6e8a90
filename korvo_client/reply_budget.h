// korvo_client/reply_budget.h — how much memory the daemon's replies may hold at once: the text
// of every reply line being read and the value parsed from it, across every client of the
// request API in this process (control requests, UHP streams, the agent feed's events), so that
// many connections receiving huge answers at once cannot add up past it.
//
// When a reply needs more than is left, the reply that began growing first waits for the others
// to finish or give up; any other is refused at once. So one of several large replies always
// goes through, and no two wait on each other.
//   reply_budget::Hold hold(reply_budget::shared());
//   if (!hold.resize(line.capacity())) return refuse_the_reply();
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <set>

namespace korvo_client::reply_budget {

// Room for the largest reply the window takes, a 64 MiB line (a whole file's diff) and its value
// of about four times its text, with room to spare for the small replies beside it; what the
// window holds besides is under 200 MB, so it stays under 1 GB.
inline constexpr std::size_t kSharedLimit = std::size_t{512} << 20;

// A hold takes the budget in steps of this much, so that a reply touches the shared count once
// per step and not once per value it parses.
inline constexpr std::size_t kStep = std::size_t{64} << 10;

// A reply that gives back this much at once has the allocator return its free memory to the
// system.
inline constexpr std::size_t kGiveBackFrom = std::size_t{8} << 20;

// How long the first growing reply waits for room before it is refused too: the others finish
// within it unless they are stuck on a peer.
inline constexpr std::chrono::seconds kFirstWait{10};

class Budget {
 public:
  explicit Budget(std::size_t limit) : limit_(limit) {}
  Budget(const Budget&) = delete;
  Budget& operator=(const Budget&) = delete;

  std::size_t limit() const { return limit_; }
  // What the holds of this budget have taken, now and at most at once. Any thread.
  std::size_t in_use() const;
  std::size_t peak() const;

 private:
  friend class Hold;
  // Takes `bytes` for the growing hold `ticket`, which holds `own` already: at once when they fit;
  // else, when others hold some of the budget and the ticket is the first of the growing holds,
  // once the room is there (at most kFirstWait). False, and nothing taken, otherwise.
  bool take(std::uint64_t ticket, std::size_t own, std::size_t bytes);
  void give(std::size_t bytes);
  std::uint64_t start_growing();
  void stop_growing(std::uint64_t ticket);

  const std::size_t limit_;
  mutable std::mutex mu_;
  std::condition_variable room_;     // notified whenever bytes are given back
  std::size_t used_ = 0;             // guarded by mu_
  std::size_t peak_ = 0;             // guarded by mu_
  std::uint64_t next_ticket_ = 1;    // guarded by mu_
  std::set<std::uint64_t> growing_;  // guarded by mu_: the tickets of the growing holds
};

// The budget of every reader of the daemon's replies in this process, kSharedLimit large.
Budget& shared();

// What one reply holds of a budget: its line while read, then the value parsed from it. A hold
// is growing from its first growth until it settles; only growing holds wait for room. Move-only;
// dropping it gives everything back. One thread at a time.
class Hold {
 public:
  explicit Hold(Budget& budget) : budget_(&budget) {}
  Hold(Hold&& other) noexcept;
  Hold& operator=(Hold&& other) noexcept;
  ~Hold();

  // Makes the hold `bytes` large. A shrink always succeeds and gives back whole steps; a growth
  // may wait for room (see above) and fails, leaving the hold as it was, when refused.
  bool resize(std::size_t bytes);
  // The reply is whole and grows no more: others no longer wait behind it.
  void settle();

  std::size_t bytes() const { return bytes_; }
  const Budget& budget() const { return *budget_; }

 private:
  void give_all();

  Budget* budget_;
  std::size_t bytes_ = 0;     // what the reply holds
  std::size_t taken_ = 0;     // what it took of the budget: bytes_ rounded up to whole steps
  std::uint64_t ticket_ = 0;  // its place among the growing holds; 0 when settled
};

}  // namespace korvo_client::reply_budget
