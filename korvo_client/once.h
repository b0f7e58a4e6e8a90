// korvo_client/once.h — process-wide values and background threads that many windows and workers
// share, each created on its first use, exactly once per process, by whichever thread gets there
// first. Later users see the same value; concurrent first users wait for the one that creates it.
// Nothing here is ever re-created or destroyed: detached threads may still read a value while the
// process exits.
//   constinit korvo_client::Lazy<bool> kSwitch{[] { return std::getenv("X") != nullptr; }};
//   if (kSwitch.get()) ...
//   constinit korvo_client::OnceThread kReporter;
//   kReporter.ensure("korvo-perf", [] { report_forever(); });
#pragma once

#include <functional>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <utility>

namespace korvo_client {

// A value made by `make` on the first get(). Declare it `constinit` at namespace scope (or as a
// function-local static) so that it needs no dynamic initialisation of its own. The value is never
// destroyed. A value that threads change carries its own mutex.
template <class T>
class Lazy {
 public:
  using Make = T (*)();

  explicit constexpr Lazy(Make make) : make_(make), empty_() {}
  Lazy(const Lazy&) = delete;
  Lazy& operator=(const Lazy&) = delete;
  // Leaves the value in place on purpose (see the file comment).
  ~Lazy() {}  // NOLINT: not `= default`, which would destroy the union member

  // The shared value, made on the first call. Any thread.
  T& get() {
    std::call_once(once_, [this] { ::new (static_cast<void*>(&value_)) T(make_()); });
    return value_;
  }

 private:
  Make make_;
  std::once_flag once_;
  union {
    char empty_;  // the member a constant initialiser starts with
    T value_;     // alive once once_ has run
  };
};

// A detached background thread that runs for the rest of the process, started at most once.
class OnceThread {
 public:
  constexpr OnceThread() = default;
  OnceThread(const OnceThread&) = delete;
  OnceThread& operator=(const OnceThread&) = delete;

  // On the first call, starts `body` on a detached thread named `name` (thread_name::set_current)
  // and returns true when it started; every later call does nothing and returns false. A thread
  // that cannot be started is dropped without a word and never tried again. Any thread.
  bool ensure(std::string_view name, std::function<void()> body);

 private:
  std::once_flag once_;
};

}  // namespace korvo_client
