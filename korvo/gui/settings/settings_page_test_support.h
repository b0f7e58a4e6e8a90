// korvo/gui/settings/settings_page_test_support.h — for the settings page's tests: a main window on
// the test shell whose remote access is a recorder of the connector jobs it was asked for, with
// the window's settings.json at hand (read back with jq), the page opened as the menu opens it,
// and ticks that wait for the workers' answers. Its members are compiled once, in
// settings_page_test_support.cpp.
//   SettingsPageWindow s;  s.act(save_relay_urls);  EXPECT_EQ(s.access->jobs, ...);
//   s.open();  s.click("korvo-check-daemon");  s.tick_until([&] { return ...; });
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "korvo/gui/remote_access/snapshot.h"
#include "korvo/gui/settings/settings_actions.h"
#include "korvo/gui/window/shell/ports.h"
#include "korvo/gui/window/testing/root_test_support.h"
#include "korvo/gui/window/testing/window_test_support.h"
#include "korvo/gui/window/view/text_fields.h"

namespace korvo::gui::testing {

class RecordingDesktop;

// Records the jobs asked for ("start", "stop", "restart", "retry", "lower ID view",
// "revoke ID", "new_code control", "clear_code"); its record says Running once turned on and loses
// its code when it is cleared.
class RecordingRemoteAccess final : public RemoteAccess {
 public:
  ~RecordingRemoteAccess() override;
  void start_poll(bool) override;
  RemoteAccessSnapshot poll() override;
  void turn_on(bool) override;
  void turn_off() override;
  void restart() override;
  void retry() override;
  void lower_level(std::string, Level) override;
  void revoke(std::string) override;
  void new_code(Level) override;
  void clear_code() override;
  std::vector<std::string> jobs;
  RemoteAccessSnapshot snapshot;
};

struct SettingsPageWindow {
  // `adjust_ports` may put further ports in (after the recorder of remote access).
  explicit SettingsPageWindow(const std::function<void(AppPorts&)>& adjust_ports = {});
  // The window's own machine refresh reads the environment, which the next fixture sets.
  ~SettingsPageWindow();
  std::filesystem::path file() const;
  std::string jq(const std::string& filter) const;
  void act(void (*action)(KorvoView&, korvo_ui::Context&));
  void edit(settings_page::RelayField field);
  void type(TextField& field, const std::string& text);
  // The korvo menu's Settings, then a frame.
  void open();
  // A click at the element, or a key press, then a frame (the page's fade-in keeps the window
  // from drawing on its own while the fake clock stands still).
  void click(std::string_view id);
  void key(std::string_view chord);
  // One tick of the window (its pump), then a frame.
  void tick();
  // Waits for the workers the window started (its machine refresh runs the daemon's command line,
  // which reads the environment); false if one is still running after kJobsEndWithin. A test
  // settles before it changes the environment under an open window.
  bool settle();
  // Ticks every few milliseconds until `done` holds; false after `timeout`.
  bool tick_until(const std::function<bool()>& done,
                  std::chrono::milliseconds timeout = std::chrono::seconds(20));
  // Remote access runs and answers `status`; a tick hands it to the window.
  void serve(const korvo_client::agent_service::AgentStatus& status);
  // The window's desktop becomes a recorder of what is copied.
  std::shared_ptr<RecordingDesktop> record_desktop();
  // The element's text in the last frame, "" when it is not drawn.
  std::string text(std::string_view id) const;
  bool shows(std::string_view id) const;

  std::shared_ptr<RecordingRemoteAccess> access = std::make_shared<RecordingRemoteAccess>();
  ShellFixture f;
  RootWindow w;
};

// A status of a service that is up, with an endpoint id and a ticket and no devices.
korvo_client::agent_service::AgentStatus running_status();

}  // namespace korvo::gui::testing
