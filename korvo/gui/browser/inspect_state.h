// korvo/gui/browser/inspect_state.h — the window's record of what a tab's page posts: captured
// console and network records, the title, the person's element picks, and the script calls and
// load waits that hold a waiting `korvo ctl` request's reply slot. Shared by the tab, its web
// view's handlers and the ctl handler; every operation takes the lock for its own bookkeeping
// and answers reply slots only after releasing it. Any thread.
//   auto id = state->register_call(slot);      // then run the page script for `id`
//   state->on_message(R"({"t":"r","id":1,"ok":true,"v":3})");  // answers that slot
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "korvo/ctl/page_op.h"
#include "korvo/ctl/reply.h"
#include "korvo/gui/browser/picked_element.h"
#include "korvo_client/json_fwd.h"

namespace korvo::ctl {
class ReplySlot;
}  // namespace korvo::ctl

namespace korvo::gui::browser {

// Bounds that keep a chatty or hostile page from growing the window's memory.
inline constexpr std::size_t kMaxCaptureRecords = 500;  // of each list
inline constexpr std::size_t kMaxPendingCalls = 32;
inline constexpr std::size_t kMaxQueuedPicks = 8;
// The agent page script keeps its messages far below this; a longer body is ignored.
inline constexpr std::size_t kMaxMessageBytes = 1048576;
// A page's failure text reaches the agent cut to this many characters.
inline constexpr std::size_t kMaxFailureChars = 500;

inline constexpr std::string_view kTabClosed = "the tab was closed";
inline constexpr std::string_view kNavigatedAway =
    "the page navigated before the script finished; look at it again";

// At most `cap` Unicode characters of `text`, with "…" after a cut.
std::string clip_chars(std::string_view text, std::size_t cap);

// The person pressed Escape in the picker.
struct PickEnded {
  friend bool operator==(const PickEnded&, const PickEnded&) = default;
};
using QueuedPick = std::variant<PickedElement, PickEnded>;

class InspectState {
 public:
  InspectState();
  InspectState(const InspectState&) = delete;
  InspectState& operator=(const InspectState&) = delete;
  ~InspectState();

  // One page message as the page posted it. Oversize, unparsable and unknown messages are
  // ignored: page input is untrusted.
  void on_message(std::string_view body);

  // Keeps `slot` until the page answers; returns the call's id (1 after creation or a reset).
  // With 32 calls waiting, the oldest is let go unanswered to make room.
  std::uint64_t register_call(std::shared_ptr<ctl::ReplySlot> slot);
  // The page's answer {t, id, ok, v | e}; an id that is not waiting is ignored.
  void on_eval_reply(const korvo_client::Json& reply);
  // Answers call `id` with the failure `text` if it still waits.
  void fail_call(std::uint64_t id, std::string_view text);
  // Answers every waiting call with the failure `text`.
  void fail_pending(std::string_view text);
  // A navigation started: the page is loading, and the document that would answer the waiting
  // calls is gone.
  void on_navigated();
  // Back to the state of a new tab; every waiting call and load waiter hears "the tab was
  // closed".
  void reset();

  // The console and network reads, answered from the captured records; none for any other
  // operation.
  std::optional<ctl::Reply> read_capture(const ctl::PageOp& op);

  // Marks the page loading and keeps `slot` until it has loaded; `tab` is the 1-based number
  // the answer names.
  void wait_for_load(std::shared_ptr<ctl::ReplySlot> slot, std::uint32_t tab);
  // The page finished loading `address`: every load waiter hears url, title, loading false and
  // its tab number.
  void answer_load_waiters(std::string_view address);

  std::vector<QueuedPick> take_queued();
  std::string title() const;
  void set_title(std::string title);
  bool is_loading() const;

  // Raised from page messages without the lock; read and cleared with an exchange by the
  // window's tick (`touched`) and its render (`ready`).
  std::atomic<bool> touched = false;  // the person pressed a key or button in the page
  std::atomic<bool> ready = false;    // a new document ran the agent page script

 private:
  struct LoadWaiter {
    std::shared_ptr<ctl::ReplySlot> slot;
    std::uint32_t tab = 0;
  };
  void append_record(std::vector<korvo_client::Json>& list, korvo_client::Json record);

  mutable std::mutex mu_;
  // All guarded by mu_.
  std::vector<korvo_client::Json> network_;  // oldest first
  std::vector<korvo_client::Json> console_;  // oldest first
  std::vector<LoadWaiter> load_waiters_;
  std::string title_;
  std::vector<QueuedPick> queued_picks_;
  std::map<std::uint64_t, std::shared_ptr<ctl::ReplySlot>> pending_;
  std::uint64_t next_id_ = 0;
  bool loading_ = false;
};

}  // namespace korvo::gui::browser
