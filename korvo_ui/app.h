// korvo_ui/app.h — what all windows of the process share: the clock, the keymap and the global
// action handlers, timers on the UI thread, background work whose results come back to the UI
// thread, and change notification of entities. Lives on the UI thread; only post() and the
// background executor may be called from other threads.
#pragma once

#include "korvo_ui/action.h"
#include "korvo_ui/clock.h"
#include "korvo_ui/menu.h"

#include <QtCore/QRect>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

class QObject;
class QTimer;

namespace korvo_ui {

class Window;
class EventContext;

struct ScreenInfo {
  std::string name;
  QRect geometry;  // logical pixels
  double device_pixel_ratio = 1;
  // The connector name, then "/" and the monitor's serial number when it reports one; what
  // Placement::display holds.
  std::string id;
  bool primary = false;
  // The part the desktop leaves to windows (without panels and docks), logical pixels; empty
  // when unknown.
  QRect available;
};

// Cancels its timer when dropped (or on cancel()); detach() lets it run regardless.
class Task {
 public:
  Task() = default;
  explicit Task(std::shared_ptr<bool> cancelled) : cancelled_(std::move(cancelled)) {}
  Task(Task&&) noexcept = default;
  Task& operator=(Task&& o) noexcept {
    cancel();
    cancelled_ = std::move(o.cancelled_);
    return *this;
  }
  ~Task() { cancel(); }
  void cancel() {
    if (cancelled_) *cancelled_ = true;
    cancelled_.reset();
  }
  void detach() { cancelled_.reset(); }
  bool pending() const { return cancelled_ != nullptr && !*cancelled_; }

 private:
  std::shared_ptr<bool> cancelled_;
};

// A copyable, thread-safe way to queue work on the UI thread; after the app is gone, posting
// does nothing. Workers keep one instead of a reference to the app.
class UiPoster {
 public:
  struct State;
  explicit UiPoster(std::shared_ptr<State> s) : state_(std::move(s)) {}
  void post(std::function<void()> f) const;

 private:
  std::shared_ptr<State> state_;
};

class App {
 public:
  // `clock` (not owned) drives frames, animations and timers; null means the system clock, with
  // timers run by a QTimer. With an injected clock, timers run from run_due_tasks().
  explicit App(const Clock* clock = nullptr);
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  const Clock& clock() const { return *clock_; }
  Instant now() const { return clock_->now(); }

  Keymap& keymap() { return keymap_; }
  // A handler for action A that runs when no element on the focus path took it.
  template <class A, class F>
  void on_action(F f) {
    global_actions_[action_id<A>()].push_back([f = std::move(f)](const AnyAction& a, Window& w) {
      if (const A* v = a.as<A>()) f(*v, w);
    });
  }
  // True when a global handler took the action.
  bool dispatch_global_action(const AnyAction& a, Window& w);

  // Runs `f` on the UI thread after `delay` (of this app's clock).
  Task run_after(Duration delay, std::function<void()> f);
  // Runs the timers that are due. Called by the QTimer with the system clock, by tests otherwise.
  void run_due_tasks();
  std::optional<Instant> next_deadline() const;

  // Queues `f` to run on the UI thread. Call from the UI thread (or hand ui_poster() to workers).
  void post(std::function<void()> f) const { ui_poster().post(std::move(f)); }
  // Runs `f` on the UI thread once the event being handled has been dispatched: for work that
  // must not run inside an action's dispatch or Qt's menu handling, such as closing the window
  // the action came from.
  void defer(std::function<void()> f) const { post(std::move(f)); }
  UiPoster ui_poster() const { return UiPoster(poster_); }
  // Runs `work()` on a worker thread and then `done(result)` on the UI thread.
  template <class W, class D>
  void spawn(W work, D done) {
    UiPoster poster = ui_poster();
    run_in_background([poster, work = std::move(work), done = std::move(done)]() mutable {
      if constexpr (std::is_void_v<std::invoke_result_t<W&>>) {
        work();
        poster.post([done = std::move(done)]() mutable { done(); });
      } else {
        auto result = std::make_shared<std::invoke_result_t<W&>>(work());
        poster.post([done = std::move(done), result]() mutable { done(std::move(*result)); });
      }
    });
  }

  // Windows register themselves; notify() asks each window that rendered the entity to redraw.
  void register_window(Window* w);
  void unregister_window(Window* w);
  void notify_entity(std::uint64_t entity_id);
  // notify_entity, each window drawing at once (Window::draw_now). UI thread, never in a paint.
  void draw_entity_now(std::uint64_t entity_id);
  // The registered windows, in the order they opened.
  const std::vector<Window*>& windows() const { return windows_; }
  // The window whose platform reports it active, or null.
  Window* active_window() const;
  // Asks every window for a frame (after a change that all of them show).
  void refresh_windows();
  // Runs `f` on the UI thread once some window has painted a frame it built, at once (posted)
  // when one has: for start-up work that no first frame needs.
  void after_first_frame(std::function<void()> f);
  // A window's surface painted a frame the window built.
  void frame_shown();

  // The application's one menu model, handed to every window's platform now and to each window
  // that registers later.
  void set_menus(std::vector<Menu> menus);
  const std::vector<Menu>& menus() const { return menus_; }
  std::uint64_t next_entity_id() { return ++last_entity_id_; }

  // The application-wide animation switch: while motion is reduced, custom elements show their
  // targets at once and ask for no frames to move. The program sets it (from its energy mode) and
  // then redraws its windows.
  void set_reduced_motion(bool on) { reduced_motion_ = on; }
  bool reduced_motion() const { return reduced_motion_; }

  // The screens' names, ids and sizes, and which one is primary.
  static std::vector<ScreenInfo> screens();

  // Finishes the background tasks started so far (tests and shutdown).
  static void wait_for_background();

 private:
  static void run_in_background(std::function<void()> f);
  void arm_timer();

  SystemClock system_clock_;
  const Clock* clock_;
  bool real_time_;
  Keymap keymap_;
  std::unordered_map<ActionId, std::vector<std::function<void(const AnyAction&, Window&)>>>
      global_actions_;
  struct Timer {
    std::shared_ptr<bool> cancelled;
    std::function<void()> fn;
  };
  std::multimap<Instant, Timer> timers_;
  std::unique_ptr<QObject> context_;  // receiver of posted calls, on the UI thread
  QTimer* qtimer_ = nullptr;          // child of context_
  std::shared_ptr<UiPoster::State> poster_;
  std::vector<Window*> windows_;
  std::vector<Menu> menus_;
  std::uint64_t last_entity_id_ = 0;
  bool reduced_motion_ = false;
  bool frame_shown_ = false;
  std::vector<std::function<void()>> after_first_frame_;  // until frame_shown_
};

}  // namespace korvo_ui
