// korvo_ui/internal/tsan_handoff.h — tells ThreadSanitizer where work changes threads through Qt.
// Qt's thread pool and its queued calls hand work over behind Qt's own futex-based locks; the
// distribution's Qt is not built with ThreadSanitizer, so it cannot see them and would take every
// hand-off for a race. Marking each hand-off here (a release where the work is handed over, the
// matching acquire where it begins) keeps races in the work itself visible without suppressing
// whole Qt libraries. Outside ThreadSanitizer builds every call is empty.
#pragma once

#include <functional>
#include <utility>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

namespace korvo_ui::internal {

// What the handing thread wrote before tsan_release(at) happens before what the receiving
// thread does after tsan_acquire(at), for the same address.
inline void tsan_release([[maybe_unused]] const void* at) {
#if defined(__SANITIZE_THREAD__)
  __tsan_release(const_cast<void*>(at));
#endif
}

inline void tsan_acquire([[maybe_unused]] const void* at) {
#if defined(__SANITIZE_THREAD__)
  __tsan_acquire(const_cast<void*>(at));
#endif
}

// A function passed by value into a Qt queue (QMetaObject::invokeMethod). Qt copies or moves the
// functor into storage of its own before it publishes it; each copy releases on its own address,
// and the copy that is finally called (or dropped) acquires on it before it touches its captures.
// Qt counts its references to that storage, so the posting thread may drop the last one after
// the receiving thread ran the call: the call releases again once it returns, and the destructor's
// acquire then orders what the call did to the captures before their destruction.
class HandedOffCall {
 public:
  explicit HandedOffCall(std::function<void()> f) : f_(std::move(f)) { tsan_release(this); }
  HandedOffCall(const HandedOffCall& o) : f_(o.f_) { tsan_release(this); }
  HandedOffCall(HandedOffCall&& o) noexcept : f_(std::move(o.f_)) { tsan_release(this); }
  HandedOffCall& operator=(const HandedOffCall&) = delete;
  HandedOffCall& operator=(HandedOffCall&&) = delete;
  ~HandedOffCall() { tsan_acquire(this); }

  void operator()() {
    tsan_acquire(this);
    f_();
    tsan_release(this);
  }

 private:
  std::function<void()> f_;
};

}  // namespace korvo_ui::internal
