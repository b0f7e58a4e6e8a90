#include <QtCore/QCoreApplication>
#include <QtGui/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QMenuBar>
#include <QtWidgets/QWidget>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <algorithm>

#include "korvo/gui/home/home_window_state.h"
#include "korvo/gui/keys/actions.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/settings/settings_window_state.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/pump/daemon_theme.h"
#include "korvo/gui/window/pump/energy_mode.h"
#include "korvo/gui/window/pump/event_pump.h"
#include "korvo/gui/window/pump/window_tick.h"
#include "korvo/gui/window/session/session_list.h"
#include "korvo/gui/window/shell/app_poll.h"
#include "korvo/gui/window/shell/app_shell.h"
#include "korvo/gui/window/shell/arrival_watch.h"
#include "korvo/gui/window/shell/startup_tasks.h"
#include "korvo/gui/window/testing/recording_ports_test_support.h"
#include "korvo/gui/window/testing/window_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo/gui/window/view/window_parts.h"
#include "korvo_client/arrival.h"
#include "korvo_client/discovery.h"
#include "korvo_client/idle_counters.h"
#include "korvo_client/machines.h"
#include "korvo_client/surface.h"
#include "korvo_db/db.h"
#include "korvo_protocol/frame.h"
#include "korvo_ui/main_window.h"

namespace korvo::gui {
namespace {

using namespace std::chrono_literals;
using testing::ShellFixture;

// A window's first connect finds no daemon and schedules a retry, whenever its thread ends: waits
// for that, then takes the retry out of the way of a test of the tick's timing.
void settle_first_connect(ShellFixture& f, const korvo_ui::Entity<KorvoView>& view) {
  for (int i = 0; i < 500 && view->local_connecting(); ++i) {
    std::this_thread::sleep_for(10ms);
    f.tick(view);
  }
  ASSERT_FALSE(view->local_connecting());
  view->local_retry_at.reset();
}

// A window with nothing to do rests until something is due instead of polling; while something
// moves it runs once a frame.
TEST(WindowTick, RestsUntilTheNextDueInstantAndRunsFastWhileSomethingMoves) {
  ShellFixture f;
  auto view = f.open_window();
  settle_first_connect(f, view);
  // Idle, the window still lists this computer's sessions and the daemon's themes now and then,
  // unless a listing runs.
  const auto resting = [&] {
    const auto until = [&](Instant due) {
      return std::chrono::duration_cast<std::chrono::milliseconds>(due - f.clock.now());
    };
    std::chrono::milliseconds wait = kRestingPassLimit;
    if (view->core.session_lists_running == 0) wait = std::min(wait, until(session_rescan_due(*view)));
    if (const auto theme_due = daemon_theme_poll_due(*view)) {
      wait = std::min(wait, std::max(std::chrono::milliseconds(0), until(*theme_due)));
    }
    return wait;
  };
  f.clock.advance(300ms);  // the opening's own geometry save
  f.tick(view);
  EXPECT_EQ(f.tick(view), resting()) << "idle, active";
  f.activity = 0;
  EXPECT_EQ(f.tick(view), resting()) << "idle, inactive";
  f.activity = 1;
  view.update([](KorvoView& v, korvo_ui::Context& cx) { toggle_energy_mode(v, cx); });
  f.tick(view);
  EXPECT_EQ(f.tick(view), resting()) << "energy mode";
  view.update([](KorvoView& v, korvo_ui::Context& cx) { toggle_energy_mode(v, cx); });
  f.tick(view);

  view->layout_motion.open = true;
  view->layout_motion.open_spring = LayoutSpring{f.clock.now(), 0, 1};
  EXPECT_EQ(f.tick(view), 16ms) << "a spring runs";
  f.clock.advance(460ms);
  EXPECT_EQ(f.tick(view), 16ms) << "the pass that settles it still draws";
  EXPECT_EQ(f.tick(view), resting());

  view->toasts.push(ToastLevel::Info, std::nullopt, "hello", f.clock.now());
  EXPECT_EQ(f.tick(view), 16ms) << "a toast lives";
  view->toasts = Toasts(f.clock.now());
  f.tick(view);

  // A move waits 300 ms for its save: the pass after it sleeps until then.
  view->window.set_geometry(QRectF(120, 90, 1240, 780), korvo_ui::WindowState::Windowed);
  QCoreApplication::processEvents();
  f.clock.advance(100ms);
  const auto wait = f.tick(view);
  EXPECT_GT(wait, 16ms);
  EXPECT_LE(wait, 200ms) << "a geometry save waits";
  f.clock.advance(200ms);
  f.tick(view);
  EXPECT_FALSE(view->core.settings_dirty) << "saved when due";
  EXPECT_EQ(f.tick(view), resting());

  // A blinking cursor: the pass sleeps through the shown phase and runs fast through the fade.
  view.update([&](KorvoView& v, korvo_ui::Context&) {
    v.settings.cursor_blink = true;
    v.save_settings();
    v.window_active = true;
    korvo_client::surface::Surface screen;
    screen.frame = korvo_protocol::frame::FrameData{};
    screen.frame->width = 4;
    screen.frame->height = 4;
    screen.frame->cells.resize(16);
    screen.frame->cursor = korvo_protocol::frame::Cursor{1, 2};
    screen.frame->cursor_visible = true;
    v.screen = std::move(screen);
  });
  EXPECT_EQ(f.tick(view), 520ms) << "the cursor blinks first after 520 ms";
  f.clock.advance(520ms);
  EXPECT_EQ(f.tick(view), 16ms) << "fading out";
}

// A resting window runs its next pass at once when a frame or a job's result arrives, and when
// another window changes the shared settings.
TEST(WindowTick, ARestingWindowWakesOnAnArrivalAndOnAnotherWindowsSettings) {
  ShellFixture f;
  auto a = f.open_window();
  auto b = f.open_window();
  settle_first_connect(f, a);
  settle_first_connect(f, b);
  watch_arrivals(*f.shell);
  const auto rest = [&] {
    f.clock.advance(300ms);  // past every geometry save
    f.ui().run_due_tasks();
    f.ui().run_due_tasks();
    f.clock.advance(kFastTick);  // a frame after the passes that drew
    for (const auto* v : {&a.get(), &b.get()}) ASSERT_GT(v->core.tick_due, f.clock.now() + 100ms);
  };
  rest();
  korvo_client::arrival::process_wide().signal();
  QCoreApplication::processEvents();
  EXPECT_EQ(a->core.tick_due, f.clock.now());
  EXPECT_EQ(b->core.tick_due, f.clock.now());

  rest();
  a.update([](KorvoView& v, korvo_ui::Context&) {
    v.settings.pane_gaps = true;
    v.save_settings();
  });
  EXPECT_EQ(b->core.tick_due, f.clock.now());
}

// The window's own pump, and a frame from the daemon that the next run of it applies.
bool (*g_window_pump)(KorvoView&, korvo_ui::Context&) = nullptr;
bool g_frame_waits = false;
bool pump_with_a_frame(KorvoView& v, korvo_ui::Context& cx) {
  const bool changed = g_window_pump(v, cx);
  return std::exchange(g_frame_waits, false) || changed;
}

// A frame that arrives is drawn in the pass it wakes, at once, even when a pass was due within a
// frame anyway; a burst of them is drawn at most once a display frame.
TEST(WindowTick, AFrameThatArrivesIsDrawnInThePassItWakesAndABurstOnceAFrame) {
  ShellFixture f({}, [](WindowParts& parts) {
    g_window_pump = parts.pump;
    parts.pump = &pump_with_a_frame;
  });
  auto view = f.open_window();
  settle_first_connect(f, view);
  watch_arrivals(*f.shell);
  const auto arrive = [&] {
    g_frame_waits = true;
    korvo_client::arrival::process_wide().signal();
    QCoreApplication::processEvents();  // the arrival's wake-up, and nothing the pass queues
  };
  // A pass due 10 ms from now: the geometry save of a move 290 ms ago.
  view->window.set_geometry(QRectF(130, 90, 1240, 780), korvo_ui::WindowState::Windowed);
  QCoreApplication::processEvents();
  f.ui().run_due_tasks();
  f.clock.advance(290ms);
  korvo_client::arrival::process_wide().signal();
  QCoreApplication::processEvents();
  f.ui().run_due_tasks();
  ASSERT_EQ(view->core.tick_due, f.clock.now() + kFastTick);

  arrive();
  EXPECT_EQ(view->core.tick_due, f.clock.now()) << "the wake-up waits for no pass due soon";
  const auto frames = view->window.frame_number();
  f.ui().run_due_tasks();
  EXPECT_EQ(view->window.frame_number(), frames + 1) << "drawn in the pass, not queued after it";

  f.clock.advance(5ms);
  arrive();
  EXPECT_EQ(view->core.tick_due, f.clock.now() + 11ms) << "the next frame of a burst: a frame later";
  f.clock.advance(11ms);
  f.ui().run_due_tasks();
  EXPECT_EQ(view->window.frame_number(), frames + 2);
}

// Listing the daemon's sessions reads its home folder, which a hung file system can hold: the
// new window opens once a worker has listed them, never inside the action.
TEST(NewWindow, OpensWhenTheSessionListComesBackOnTheLastSession) {
  ShellFixture f;
  const auto work = f.daemon_home() / "sessions" / "work";
  std::filesystem::create_directories(work);
  std::ofstream(work / "dasko.sock").put('\n');  // "work" counts as running
  f.shell->start().settings.borrow_mut()->last_session = "work";
  f.open_window();

  f.shell->open_another_window(std::nullopt);
  EXPECT_EQ(f.shell->main_views().size(), 1u) << "opened inside the action";
  korvo_ui::App::wait_for_background();
  QCoreApplication::processEvents();
  const auto views = f.shell->main_views();
  ASSERT_EQ(views.size(), 2u);
  EXPECT_EQ(views.back()->session_name, "work");
}

// The poll has nothing to do while a main window is open, so it does not run then.
TEST(AppPoll, RestsWhileAMainWindowIsOpenAndStartsAgainWhenTheLastCloses) {
  ShellFixture f;
  f.open_window();
  const auto poll = start_periodic_task(*f.shell);
  ASSERT_TRUE(poll->task.pending());
  f.ui().run_due_tasks();
  EXPECT_FALSE(poll->task.pending()) << "re-armed beside an open window";
  f.shell->destroy_main_windows();
  QCoreApplication::processEvents();
  EXPECT_TRUE(poll->task.pending());
}

// The window's own list of the daemon's sessions comes from a worker too.
TEST(NewWindow, ListsTheDaemonsSessionsOffTheUiThread) {
  ShellFixture f;
  std::filesystem::create_directories(f.daemon_home() / "sessions" / "work");
  auto view = f.open_window();
  EXPECT_TRUE(view->core.session_infos.empty()) << "listed inside the constructor";
  korvo_ui::App::wait_for_background();
  QCoreApplication::processEvents();
  ASSERT_EQ(view->core.session_infos.size(), 2u);
  EXPECT_EQ(view->core.session_infos[1].name, "work");
}

TEST(KorvoViewFields, TheRelaySecretIsMaskedAndSizesHaveAFloor) {
  ShellFixture f;
  {
    auto shared = f.shell->start().settings.borrow_mut();
    shared->ui_font_size = 5;
  }
  auto view = f.open_window();
  EXPECT_TRUE(view->pages.get<settings_page::SettingsWindow>().relay_secret->masked);
  EXPECT_FALSE(view->pages.get<settings_page::SettingsWindow>().relay_urls->masked);
  EXPECT_EQ(view->pages.get<home::HomeWindow>().home_prompt->font_size, 8);
  EXPECT_TRUE(view->pages.get<home::HomeWindow>().home_prompt->multi_line);
  EXPECT_TRUE(view->pages.get<home::HomeWindow>().home_prompt->submit_on_enter);
  EXPECT_EQ(view->fields.palette->placeholder, "Type a command…");
}

TEST(WindowTick, AnIdlePassDoesNotRedraw) {
  ShellFixture f;
  auto view = f.open_window();
  // The opening's workers report first: the machine list and its refresh change what is shown.
  for (int i = 0; i < 500 && (view->machine_refresh_in_flight || view->machines.empty()); ++i) {
    std::this_thread::sleep_for(10ms);
    f.tick(view);
  }
  f.tick(view);
  namespace idle = korvo_client::idle;
  const auto ticks = idle::read(idle::Counter::Ticks);
  const auto redraws =
      idle::read(idle::Counter::RepaintState) + idle::read(idle::Counter::RepaintMotion);
  f.tick(view);
  f.tick(view);
  EXPECT_EQ(idle::read(idle::Counter::Ticks), ticks + 2);
  EXPECT_EQ(idle::read(idle::Counter::RepaintState) + idle::read(idle::Counter::RepaintMotion),
            redraws);
}

TEST(WindowTick, GeometryIsSavedOnceAfterTheLastMove) {
  ShellFixture f;
  auto view = f.open_window();
  f.tick(view);
  const auto file = f.config_dir() / "settings.json";
  std::filesystem::remove(file);
  for (int i = 0; i < 10; ++i) {
    view->window.set_geometry(QRectF(100 + i, 80, 1240, 780), korvo_ui::WindowState::Windowed);
    QCoreApplication::processEvents();
    f.clock.advance(20ms);
    f.tick(view);
  }
  ASSERT_TRUE(view->settings.window.has_value());
  EXPECT_EQ(view->settings.window->x, 109);
  f.clock.advance(200ms);
  f.tick(view);
  EXPECT_FALSE(std::filesystem::exists(file)) << "300 ms have not passed since the last move";
  f.clock.advance(100ms);
  f.tick(view);
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(settings::Settings::load(f.config_dir()).window, view->settings.window);
}

bool menu_checks_energy_mode(korvo_ui::Window& window) {
  for (QWidget* top : QApplication::topLevelWidgets()) {
    auto* main = dynamic_cast<korvo_ui::MainWindow*>(top);
    if (main == nullptr || &main->window() != &window) continue;
    for (QAction* action : main->menuBar()->findChildren<QAction*>()) {
      if (action->text() == "Energy Mode") return action->isChecked();
    }
  }
  ADD_FAILURE() << "no Energy Mode item";
  return false;
}

// The application's toggle and another window's move both land before either window ticks:
// neither change may take the other back.
TEST(TwoWindows, EnergyModeAndAMoveOfTheOtherWindowBothSurvive) {
  ShellFixture f;
  auto a = f.open_window();
  auto b = f.open_window();
  f.shell->install_menus(false);
  f.tick(a);
  f.tick(b);
  f.ui().dispatch_global_action(korvo_ui::AnyAction::of(keys::ToggleEnergyMode{}), a->window);
  QCoreApplication::processEvents();  // the deferred toggle
  b->window.set_geometry(QRectF(210, 120, 900, 700), korvo_ui::WindowState::Windowed);
  QCoreApplication::processEvents();
  const auto moved = b->settings.window;
  ASSERT_TRUE(moved.has_value());
  EXPECT_EQ(moved->x, 210);

  f.clock.advance(300ms);
  f.tick(a);
  f.tick(b);
  for (const auto* v : {&a.get(), &b.get()}) {
    EXPECT_TRUE(v->settings.energy_mode);
    EXPECT_EQ(v->settings.window, moved);
  }
  const auto stored = settings::Settings::load(f.config_dir());
  EXPECT_TRUE(stored.energy_mode);
  EXPECT_EQ(stored.window, moved);
  auto db = korvo_db::Db::at(f.config_dir());
  auto held = db.conn();
  auto doc = korvo_db::get_text(held.connection(), "ui_state");
  ASSERT_TRUE(doc.has_value() && doc->has_value());
  EXPECT_NE((*doc)->find("\"x\":210"), std::string::npos) << **doc;
  EXPECT_TRUE(menu_checks_energy_mode(a->window));
  EXPECT_TRUE(menu_checks_energy_mode(b->window));
}

TEST(TwoWindows, AFeedChangeReloadsTheOtherUpdaterAndAutoCheckStartsOneCheckEach) {
  ShellFixture f;
  auto a = f.open_window();
  auto b = f.open_window();
  ASSERT_EQ(f.recording->updaters.size(), 2u);
  auto& b_updater = *f.recording->updaters[1];
  f.tick(a);
  f.tick(b);

  a.update([](KorvoView& v, korvo_ui::Context&) {
    v.settings.pane_gaps = true;
    v.save_settings();
  });
  f.tick(b);
  EXPECT_EQ(b_updater.reloads, 0) << "an unrelated setting";
  EXPECT_TRUE(b->settings.pane_gaps);

  a.update([](KorvoView& v, korvo_ui::Context&) {
    v.settings.update_feed_url = "https://feed.example/x.json";
    v.settings.auto_check_updates = true;
    v.save_settings();
  });
  f.tick(b);
  EXPECT_EQ(b_updater.reloads, 1);
  ASSERT_TRUE(b_updater.last_feed.has_value());
  EXPECT_EQ(b_updater.last_feed->feed_url, "https://feed.example/x.json");
  EXPECT_EQ(b_updater.checks, 1);
}

std::vector<std::string> g_recorded;
template <int N>
bool record(KorvoView&, korvo_ui::Context&) {
  g_recorded.push_back(std::to_string(N));
  return N == 2;
}

TEST(EventPump, RunsItsStepsInOrderAndReportsAnyChange) {
  ShellFixture f;
  auto view = f.open_window();
  const auto steps = pump_steps();
  ASSERT_EQ(steps.size(), 43u);
  EXPECT_EQ(steps.front().name, "updater watch");
  const auto upkeep = std::ranges::find(steps, std::string_view("github upkeep"), &PumpStep::name);
  ASSERT_NE(upkeep, steps.end());
  EXPECT_EQ(std::next(upkeep)->name, "github page results")
      << "the page's answers after the account's";
  EXPECT_EQ(steps[6].name, "seconds clock");
  EXPECT_EQ(steps.back().name, "agent choices");

  const PumpStep recording[] = {
      {"one", &record<1>}, {"two", &record<2>}, {"none", nullptr}, {"three", &record<3>}};
  g_recorded.clear();
  EXPECT_TRUE(view.update(
      [&](KorvoView& v, korvo_ui::Context& cx) { return pump_events(v, cx, recording); }));
  EXPECT_EQ(g_recorded, (std::vector<std::string>{"1", "2", "3"}));

  // The first attach's worker reports once; on a loaded machine that can come after a tick.
  for (int i = 0; i < 500 && view->local_connecting(); ++i) {
    f.tick(view);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  f.tick(view);
  EXPECT_FALSE(view.update([](KorvoView& v, korvo_ui::Context& cx) { return pump_events(v, cx); }))
      << "nothing has happened since the last pass";
}

TEST(EventPump, AFailureOpensTheUpdateWindowOncePerFailure) {
  ShellFixture f;
  auto view = f.open_window();
  auto& updater = *f.recording->updaters.front();
  // The updater's step alone: the window's own first workers report through other steps, at
  // whatever moment their threads finish.
  auto pump = [&] {
    return view.update([](KorvoView& v, korvo_ui::Context& cx) {
      return pump_events(v, cx, pump_steps().first(1));
    });
  };
  using Phase = UpdaterState::Phase;
  const struct {
    Phase phase;
    bool window_open;
    bool changed;
    int opens;
  } kSequence[] = {
      {Phase::Failed, false, true, 1},  {Phase::Checking, false, true, 1},
      {Phase::Failed, false, true, 2},  {Phase::Failed, false, false, 2},
      {Phase::Checking, true, true, 2}, {Phase::Failed, true, true, 2},
  };
  int step = 0;
  for (const auto& s : kSequence) {
    SCOPED_TRACE(step++);
    updater.state_.phase = s.phase;
    updater.state_.message = "the feed is down";
    f.recording->update_window_is_open = s.window_open;
    EXPECT_EQ(pump(), s.changed);
    EXPECT_EQ(f.recording->update_window_opens, s.opens);
  }
}

// Each press opens one Appearances window, for the session socket of the window on show or, on a
// saved machine, its SSH target; a window that shows only the daemon's install page opens none.
TEST(OpenAppearances, EachPressOpensOneForTheWindowsSessionAndAReducedWindowNone) {
  ShellFixture f;
  auto a = f.open_window();
  f.tick(a);
  const auto press = [&] {
    f.ui().dispatch_global_action(korvo_ui::AnyAction::of(keys::OpenAppearances{}), a->window);
    QCoreApplication::processEvents();  // the deferred open
  };
  a->daemon_missing = false;
  ASSERT_FALSE(a->reduced());
  press();
  press();
  ASSERT_EQ(f.recording->appearances_opens.size(), 2u);
  for (const auto& target : f.recording->appearances_opens) {
    const auto* unix_socket = std::get_if<korvo_client::control::UnixEndpoint>(&target.kind());
    ASSERT_NE(unix_socket, nullptr);
    EXPECT_EQ(unix_socket->path, a->api_socket());
  }
  // On a saved machine: over its SSH target.
  korvo_client::machines::MachineInfo box;
  box.id = "box";
  box.destination = "me@box";
  box.remote_binary = "/opt/dasko";
  box.preferred_session = "work";
  a->machines = {box};
  a->endpoint = "box";
  press();
  ASSERT_EQ(f.recording->appearances_opens.size(), 3u);
  const auto* ssh =
      std::get_if<korvo_client::control::SshEndpoint>(&f.recording->appearances_opens[2].kind());
  ASSERT_NE(ssh, nullptr);
  EXPECT_EQ(ssh->target.destination, "me@box");
  EXPECT_EQ(ssh->target.binary, "/opt/dasko");
  EXPECT_EQ(ssh->target.session, "work");
  a->endpoint.reset();
  a->daemon_missing = true;  // the fixture's window has no session: only the install page
  ASSERT_TRUE(a->reduced());
  press();
  EXPECT_EQ(f.recording->appearances_opens.size(), 3u);
}

// A window of another session on show opens it for that session; with none of the program's
// windows active, it opens for the daemon the program was started for.
TEST(OpenAppearances, WithNoMainWindowActiveItOpensForTheLaunchSocket) {
  ShellFixture f;
  auto a = f.open_window();
  f.tick(a);
  a->daemon_missing = false;
  const std::filesystem::path launch_socket = a->api_socket();
  a->session_name = "other";
  const auto press = [&] {
    f.ui().dispatch_global_action(korvo_ui::AnyAction::of(keys::OpenAppearances{}), a->window);
    QCoreApplication::processEvents();  // the deferred open
  };
  const auto socket_of = [&](std::size_t n) {
    const auto* unix_socket =
        std::get_if<korvo_client::control::UnixEndpoint>(&f.recording->appearances_opens[n].kind());
    return unix_socket ? unix_socket->path : std::filesystem::path();
  };
  ASSERT_NE(a->api_socket(), launch_socket);
  a->window.activate();
  for (int i = 0; i < 10 && !a->window.is_active(); ++i) QCoreApplication::processEvents();
  ASSERT_TRUE(f.ui().active_window() == &a->window);
  press();
  QWidget elsewhere;  // another program's window, as far as the shell can tell
  elsewhere.show();
  elsewhere.activateWindow();
  for (int i = 0; i < 10 && a->window.is_active(); ++i) QCoreApplication::processEvents();
  ASSERT_EQ(f.ui().active_window(), nullptr);
  press();
  ASSERT_EQ(f.recording->appearances_opens.size(), 2u);
  EXPECT_EQ(socket_of(0), a->api_socket());
  EXPECT_EQ(socket_of(1), launch_socket);
}

}  // namespace
}  // namespace korvo::gui
