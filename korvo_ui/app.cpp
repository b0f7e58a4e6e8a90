// korvo_ui/app.cpp — timers, posting to the UI thread, background work, entity notification.
#include "korvo_ui/app.h"

#include "korvo_ui/internal/screen_id.h"
#include "korvo_ui/internal/tsan_handoff.h"
#include "korvo_ui/window.h"

#include <QtCore/QMetaObject>
#include <QtCore/QObject>
#include <QtCore/QRunnable>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <QtGui/QGuiApplication>
#include <QtGui/QScreen>

#include <pthread.h>

#include <algorithm>
#include <utility>

namespace korvo_ui {

struct UiPoster::State {
  std::mutex mu;  // guards target against the app's destruction
  QObject* target = nullptr;
};

void UiPoster::post(std::function<void()> f) const {
  std::scoped_lock lock(state_->mu);
  if (state_->target == nullptr) return;
  // Queued into the UI thread's event loop; QMetaObject::invokeMethod is thread-safe.
  QMetaObject::invokeMethod(state_->target, internal::HandedOffCall(std::move(f)),
                            Qt::QueuedConnection);
}

App::App(const Clock* clock)
    : clock_(clock ? clock : &system_clock_),
      real_time_(clock == nullptr),
      context_(std::make_unique<QObject>()),
      poster_(std::make_shared<UiPoster::State>()) {
  poster_->target = context_.get();
  qtimer_ = new QTimer(context_.get());  // owned by context_
  qtimer_->setSingleShot(true);
  qtimer_->setTimerType(Qt::PreciseTimer);
  QObject::connect(qtimer_, &QTimer::timeout, context_.get(), [this] { run_due_tasks(); });
}

App::~App() {
  {
    std::scoped_lock lock(poster_->mu);
    poster_->target = nullptr;
  }
  context_.reset();
}

bool App::dispatch_global_action(const AnyAction& a, Window& w) {
  auto it = global_actions_.find(a.id());
  if (it == global_actions_.end() || it->second.empty()) return false;
  // The handler registered last is the most specific; it alone runs.
  it->second.back()(a, w);
  return true;
}

Task App::run_after(Duration delay, std::function<void()> f) {
  auto cancelled = std::make_shared<bool>(false);
  timers_.emplace(now() + std::max(delay, Duration::zero()), Timer{cancelled, std::move(f)});
  arm_timer();
  return Task(cancelled);
}

void App::run_due_tasks() {
  Instant t = now();
  // Timers added by the ones that run are for later calls, even when already due.
  std::vector<Timer> due;
  while (!timers_.empty() && timers_.begin()->first <= t) {
    due.push_back(std::move(timers_.begin()->second));
    timers_.erase(timers_.begin());
  }
  for (auto& d : due) {
    if (!*d.cancelled) {
      *d.cancelled = true;  // done: the Task reports it as no longer pending
      d.fn();
    }
  }
  arm_timer();
}

std::optional<Instant> App::next_deadline() const {
  for (const auto& [at, timer] : timers_) {
    if (!*timer.cancelled) return at;
  }
  return std::nullopt;
}

void App::arm_timer() {
  if (!real_time_) return;
  while (!timers_.empty() && *timers_.begin()->second.cancelled) timers_.erase(timers_.begin());
  if (timers_.empty()) {
    qtimer_->stop();
    return;
  }
  // A precise timer never fires before its time, so a timer due now runs at the next turn of the
  // event loop and one due later at its millisecond, not a millisecond after.
  auto wait = std::chrono::ceil<std::chrono::milliseconds>(timers_.begin()->first - now());
  qtimer_->start(static_cast<int>(std::clamp<long long>(wait.count(), 0, 1 << 30)));
}

namespace {

// Every background job releases here when it is done; wait_for_background() acquires it.
const char background_jobs_done = 0;

// Our own runnable rather than QRunnable::create: the pool thread reaches it through Qt alone, so
// run() can acquire the hand-off before it reads anything the starting thread wrote.
class BackgroundJob final : public QRunnable {
 public:
  explicit BackgroundJob(std::function<void()> f) : f_(std::move(f)) {}
  ~BackgroundJob() override { internal::tsan_acquire(this); }

  void run() override {
    internal::tsan_acquire(this);
    // Linux keeps 15 bytes of a thread name.
    pthread_setname_np(pthread_self(), "korvo-ui-worker");
    f_();
    f_ = nullptr;  // the captures go before the job counts as done
    internal::tsan_release(&background_jobs_done);
  }

 private:
  std::function<void()> f_;
};

}  // namespace

void App::run_in_background(std::function<void()> f) {
  auto* job = new BackgroundJob(std::move(f));  // deleted by the pool after run()
  internal::tsan_release(job);
  QThreadPool::globalInstance()->start(job);
}

void App::wait_for_background() {
  QThreadPool::globalInstance()->waitForDone();
  internal::tsan_acquire(&background_jobs_done);
}

void App::register_window(Window* w) {
  windows_.push_back(w);
  if (!menus_.empty()) w->install_menus(menus_);
}

void App::unregister_window(Window* w) {
  windows_.erase(std::remove(windows_.begin(), windows_.end(), w), windows_.end());
}

void App::notify_entity(std::uint64_t entity_id) {
  for (Window* w : windows_) {
    if (w->renders_entity(entity_id)) w->request_frame();
  }
}

void App::draw_entity_now(std::uint64_t entity_id) {
  // A copy: a window's build may open or close windows.
  const std::vector<Window*> windows = windows_;
  for (Window* w : windows) {
    if (std::ranges::find(windows_, w) != windows_.end() && w->renders_entity(entity_id)) {
      w->draw_now();
    }
  }
}

Window* App::active_window() const {
  auto it = std::ranges::find_if(windows_, [](Window* w) { return w->is_active(); });
  return it == windows_.end() ? nullptr : *it;
}

void App::refresh_windows() {
  for (Window* w : windows_) w->request_frame();
}

void App::after_first_frame(std::function<void()> f) {
  if (frame_shown_) {
    post(std::move(f));
  } else {
    after_first_frame_.push_back(std::move(f));
  }
}

void App::frame_shown() {
  if (std::exchange(frame_shown_, true)) return;
  // Posted: they run once the paint that showed the frame has been flushed.
  for (auto& f : std::exchange(after_first_frame_, {})) post(std::move(f));
}

void App::set_menus(std::vector<Menu> menus) {
  menus_ = std::move(menus);
  for (Window* w : windows_) w->install_menus(menus_);
}

std::vector<ScreenInfo> App::screens() {
  std::vector<ScreenInfo> out;
  const QScreen* primary = QGuiApplication::primaryScreen();
  for (QScreen* s : QGuiApplication::screens()) {
    out.push_back(ScreenInfo{s->name().toStdString(), s->geometry(), s->devicePixelRatio(),
                             internal::screen_id(*s), s == primary,
                             s->availableGeometry()});
  }
  return out;
}

}  // namespace korvo_ui
