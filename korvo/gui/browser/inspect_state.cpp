/*
 * Holds the reply slots of script calls and load waits until something settles them: a page reply,
 * a failure, a navigation, a finished load or a reset. The settling methods share one pattern:
 * they move slots out of the shared containers under `mu_`, let the lock go, then answer from
 * local copies. Since an entry leaves its container under the lock, two threads can't both settle
 * it. The loading flag follows the same lock, raised by a navigation or a new load wait and
 * lowered by a finished load or a reset.
 */
#include "korvo/gui/browser/inspect_state.h"

#include <utility>

#include "korvo/ctl/server.h"
#include "korvo_client/json.h"

namespace korvo::gui::browser {
namespace {

using korvo_client::Json;

ctl::Reply failure(std::string_view text) {
  return ctl::Reply{.ok = false, .error = std::string(text)};
}

void answer_all(std::vector<std::shared_ptr<ctl::ReplySlot>>& slots, std::string_view text) {
  for (auto& slot : slots) ctl::answer(slot, failure(text));
}

// The caller must hold `mu_`, since this empties the shared map in place. Slots come out in
// ascending id order, oldest call first. The `clear` matters because the moves leave null pointers
// behind under their ids, which a later reply would otherwise find.
std::vector<std::shared_ptr<ctl::ReplySlot>> slots_of(
    std::map<std::uint64_t, std::shared_ptr<ctl::ReplySlot>>& pending) {
  std::vector<std::shared_ptr<ctl::ReplySlot>> out;
  out.reserve(pending.size());
  for (auto& [id, slot] : pending) out.push_back(std::move(slot));
  pending.clear();
  return out;
}

}  // namespace

InspectState::InspectState() = default;
InspectState::~InspectState() = default;

std::uint64_t InspectState::register_call(std::shared_ptr<ctl::ReplySlot> slot) {
  // Locals are destroyed in reverse order, so declaring this before the lock makes the slot's
  // reference drop after `mu_` is released. If it was the last reference, the slot's destructor
  // then runs outside the lock.
  std::shared_ptr<ctl::ReplySlot> evicted;  // let go after the lock
  std::scoped_lock lock(mu_);
  // Ids only grow between resets, so the first entry of the ordered map is the oldest call. Zero
  // is never handed out.
  const std::uint64_t id = ++next_id_;
  if (pending_.size() >= kMaxPendingCalls) {
    evicted = std::move(pending_.begin()->second);
    pending_.erase(pending_.begin());
  }
  pending_.emplace(id, std::move(slot));
  return id;
}

void InspectState::on_eval_reply(const Json& reply) {
  const auto id = reply.find("id");
  // A negative, fractional or string id is not an unsigned number and is ignored before any
  // lookup.
  if (id == reply.end() || !id->is_number_unsigned()) return;
  std::shared_ptr<ctl::ReplySlot> slot;
  {
    // Finding, moving and erasing happen under one lock, so a second reply with the same id finds
    // nothing and returns.
    std::scoped_lock lock(mu_);
    const auto it = pending_.find(id->get<std::uint64_t>());
    if (it == pending_.end()) return;
    slot = std::move(it->second);
    pending_.erase(it);
  }
  const auto ok = reply.find("ok");
  // Only the boolean true is success; a missing `ok` or the string "true" falls through to the
  // failure branch.
  if (ok != reply.end() && ok->is_boolean() && ok->get<bool>()) {
    const auto v = reply.find("v");
    // A script that returned no value still succeeds, with JSON null as its data.
    ctl::answer(slot, ctl::Reply{.ok = true, .data = v == reply.end() ? Json() : *v});
    return;
  }
  const auto e = reply.find("e");
  const std::string text =
      e != reply.end() && e->is_string() ? e->get<std::string>() : "the script failed";
  ctl::answer(slot, failure(clip_chars(text, kMaxFailureChars)));
}

// Returns quietly when the call has already been answered, evicted or cleared, so a late failure
// can't override an earlier result.
void InspectState::fail_call(std::uint64_t id, std::string_view text) {
  std::shared_ptr<ctl::ReplySlot> slot;
  {
    std::scoped_lock lock(mu_);
    const auto it = pending_.find(id);
    if (it == pending_.end()) return;
    slot = std::move(it->second);
    pending_.erase(it);
  }
  ctl::answer(slot, failure(text));
}

void InspectState::fail_pending(std::string_view text) {
  std::vector<std::shared_ptr<ctl::ReplySlot>> slots;
  {
    std::scoped_lock lock(mu_);
    slots = slots_of(pending_);
  }
  answer_all(slots, text);
}

// Load waiters stay in place, because the load that is now starting is what will answer them.
void InspectState::on_navigated() {
  std::vector<std::shared_ptr<ctl::ReplySlot>> slots;
  {
    std::scoped_lock lock(mu_);
    loading_ = true;
    slots = slots_of(pending_);
  }
  answer_all(slots, kNavigatedAway);
}

void InspectState::reset() {
  std::vector<std::shared_ptr<ctl::ReplySlot>> calls;
  std::vector<LoadWaiter> waiters;
  {
    // Everything is emptied in a single locked step, so another thread sees the state either
    // before the reset or after it, not half cleared.
    std::scoped_lock lock(mu_);
    calls = slots_of(pending_);
    waiters = std::exchange(load_waiters_, {});
    network_.clear();
    console_.clear();
    queued_picks_.clear();
    title_.clear();
    next_id_ = 0;
    loading_ = false;
  }
  answer_all(calls, kTabClosed);
  for (LoadWaiter& w : waiters) ctl::answer(w.slot, failure(kTabClosed));
}

void InspectState::wait_for_load(std::shared_ptr<ctl::ReplySlot> slot, std::uint32_t tab) {
  std::scoped_lock lock(mu_);
  // Set at once, so `is_loading` is true from the moment the wait is registered, even if no
  // navigation has been reported yet.
  loading_ = true;
  load_waiters_.push_back(LoadWaiter{std::move(slot), tab});
}

void InspectState::answer_load_waiters(std::string_view address) {
  std::vector<LoadWaiter> waiters;
  std::string title;
  {
    std::scoped_lock lock(mu_);
    loading_ = false;
    // Takes the whole list, so a waiter registered after this point waits for the next load. The
    // title is copied under the same lock and each waiter of this load hears the same one.
    waiters = std::exchange(load_waiters_, {});
    title = title_;
  }
  for (LoadWaiter& w : waiters) {
    Json data = Json::object();
    data["url"] = std::string(address);
    data["title"] = title;
    data["loading"] = false;
    data["tab"] = w.tab;
    ctl::answer(w.slot, ctl::Reply{.ok = true, .data = std::move(data)});
  }
}

std::vector<QueuedPick> InspectState::take_queued() {
  std::scoped_lock lock(mu_);
  // Leaves an empty queue behind, which makes room for new picks again.
  return std::exchange(queued_picks_, {});
}

std::string InspectState::title() const {
  std::scoped_lock lock(mu_);
  return title_;
}

void InspectState::set_title(std::string title) {
  std::scoped_lock lock(mu_);
  title_ = std::move(title);
}

bool InspectState::is_loading() const {
  std::scoped_lock lock(mu_);
  return loading_;
}

}  // namespace korvo::gui::browser
