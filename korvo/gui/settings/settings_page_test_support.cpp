/*
 * Drives a real main window for the settings tests while remote access is replaced by a recorder.
 * The recorder notes each job as a line of text and keeps a snapshot that the test may change;
 * `poll` hands it to the window on a tick. Actions, clicks and keys go through the window's own
 * entry points, and the helpers that stand for user input redraw afterwards, so that `text` and
 * `shows` read a fresh frame. `act`, `edit` and `type` do not redraw. Saved settings are checked
 * in settings.json on disk, not in the view.
 */
#include "korvo/gui/settings/settings_page_test_support.h"

#include <chrono>
#include <thread>

#include "korvo/gui/jobs/spawn.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/pump/window_tick.h"
#include "korvo/gui/window/testing/recording_desktop_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/page_openers.h"
#include "testing/shell_output.h"

#include <fmt/format.h>

namespace korvo::gui::testing {
namespace {

// Tall enough that every section of the page is on screen, where a click reaches it.
constexpr double kPageHeight = 3000;

}  // namespace

RecordingRemoteAccess::~RecordingRemoteAccess() = default;
// Nothing to start: `poll` answers at once from `snapshot`.
void RecordingRemoteAccess::start_poll(bool) {}
// Returns a copy, so a later change to `snapshot` reaches the window only with another poll.
RemoteAccessSnapshot RecordingRemoteAccess::poll() { return snapshot; }
// Changes the phase only. A status has to be put in by the test, as `serve` does, and `turn_off`
// leaves an earlier one in place.
void RecordingRemoteAccess::turn_on(bool) {
  jobs.push_back("start");
  snapshot.phase = remote_access::ConnectorPhase::Running;
}
void RecordingRemoteAccess::turn_off() {
  jobs.push_back("stop");
  snapshot.phase = remote_access::ConnectorPhase::Off;
}
// Recorded only: neither a restart nor a retry moves the phase.
void RecordingRemoteAccess::restart() { jobs.push_back("restart"); }
void RecordingRemoteAccess::retry() { jobs.push_back("retry"); }
void RecordingRemoteAccess::lower_level(std::string endpoint_id, Level level) {
  jobs.push_back(
      fmt::format("lower {} {}", endpoint_id, korvo_client::agent_service::level_word(level)));
}
void RecordingRemoteAccess::revoke(std::string endpoint_id) {
  jobs.push_back("revoke " + endpoint_id);
}
// No code appears in the snapshot; a test that needs one sets `pairing_code` itself.
void RecordingRemoteAccess::new_code(Level level) {
  jobs.push_back(fmt::format("new_code {}", korvo_client::agent_service::level_word(level)));
}
void RecordingRemoteAccess::clear_code() {
  jobs.push_back("clear_code");
  snapshot.pairing_code.reset();
}

SettingsPageWindow::SettingsPageWindow(const std::function<void(AppPorts&)>& adjust_ports)
    : f([this, &adjust_ports](AppPorts& ports) {
        // `access` is declared before `f` and `w`, so the recorder exists by the time the ports
        // are filled. The caller's function runs after this line and can therefore replace it;
        // when left empty it is skipped, as calling an empty `std::function` throws.
        ports.remote_access = access;
        if (adjust_ports) adjust_ports(ports);
      }),
      w(f, QSizeF(1200, kPageHeight)) {
  w.view->save_settings();  // a settings.json to compare against
}

bool SettingsPageWindow::settle() { return jobs::wait_for_jobs_for_testing(kJobsEndWithin); }

SettingsPageWindow::~SettingsPageWindow() {
  // Gives the refresh up to 500 rounds of 5 ms, about 2.5 s of sleep, and then goes on regardless.
  // Each round ticks the window so that it can take in the worker's answer.
  for (int i = 0; i < 500 && w.view->machine_refresh_in_flight; ++i) {
    w.view.update([](KorvoView& v, korvo_ui::Context& cx) { return window_tick(v, cx); });
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

std::filesystem::path SettingsPageWindow::file() const { return f.config_dir() / "settings.json"; }

// The filter is put between single quotes for the shell, so it must not contain one itself. With
// `-c` the answer is compact JSON, in which a string keeps its double quotes.
std::string SettingsPageWindow::jq(const std::string& filter) const {
  return korvo_testing::shell_output("jq -c '" + filter + "' " + file().string());
}

// Takes a plain function pointer, so page actions such as `open_settings_page` can be passed by
// name; a capturing lambda does not fit.
void SettingsPageWindow::act(void (*action)(KorvoView&, korvo_ui::Context&)) {
  w.view.update([&](KorvoView& v, korvo_ui::Context& cx) { action(v, cx); });
}

void SettingsPageWindow::edit(settings_page::RelayField field) {
  w.view.update([&](KorvoView& v, korvo_ui::Context& cx) { edit_relay_field(v, cx, field); });
}

// Replaces the field's whole text in one go, without key events, so a second call does not append
// to the first.
void SettingsPageWindow::type(TextField& field, const std::string& text) {
  field.update([&](text_input::TextInput& t, korvo_ui::Context& cx) { t.set_text(text, cx); });
}

void SettingsPageWindow::open() {
  act(open_settings_page);
  w.redraw();
}

void SettingsPageWindow::click(std::string_view id) {
  w.window.click(id);
  w.redraw();
}

void SettingsPageWindow::key(std::string_view chord) {
  w.window.key(chord);
  w.redraw();
}

void SettingsPageWindow::tick() {
  // The tick comes before the frame, so the frame already shows what the tick brought in.
  w.view.update([](KorvoView& v, korvo_ui::Context& cx) { return window_tick(v, cx); });
  w.redraw();
}

bool SettingsPageWindow::tick_until(const std::function<bool()>& done,
                                    std::chrono::milliseconds timeout) {
  // A steady clock, so a change of the wall clock cannot shorten or stretch the wait. `done` is
  // asked after each tick and before the deadline, so even a zero timeout gets one tick and one
  // check.
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (true) {
    tick();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void SettingsPageWindow::serve(const korvo_client::agent_service::AgentStatus& status) {
  access->snapshot.phase = remote_access::ConnectorPhase::Running;
  access->snapshot.status = status;
  tick();
}

std::shared_ptr<RecordingDesktop> SettingsPageWindow::record_desktop() {
  auto desktop = std::make_shared<RecordingDesktop>();
  // Only what is copied from here on reaches the recorder, so call this before the click under
  // test. The window and the test share the object.
  w.view->desktop = desktop;
  return desktop;
}

korvo_client::agent_service::AgentStatus running_status() {
  korvo_client::agent_service::AgentStatus status;
  status.up = true;
  status.endpoint_id = "e1d2c3b4a5";
  status.ticket = "endpointabc";
  return status;
}

// An element that is not drawn and one with no text both give "" here; `shows` tells them apart by
// the bounds.
std::string SettingsPageWindow::text(std::string_view id) const {
  return w.window.text(id).value_or("");
}

bool SettingsPageWindow::shows(std::string_view id) const {
  return w.window.bounds(id).has_value();
}

}  // namespace korvo::gui::testing
