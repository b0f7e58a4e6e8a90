// korvo/gui/settings/settings_page_test_support.h — for the settings page's action tests: a main
// window on the test shell whose remote access is a recorder of the connector jobs it was asked
// for, with the window's settings.json at hand (read back with jq). Its members are compiled
// once, in settings_page_test_support.cpp.
//   SettingsPageWindow s;  s.act(save_relay_urls);  EXPECT_EQ(s.access->jobs, ...);
#pragma once

#include <filesystem>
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

// Records the jobs asked for; its record says Running once turned on.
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
  SettingsPageWindow();
  // The window's own machine refresh reads the environment, which the next fixture sets.
  ~SettingsPageWindow();
  std::filesystem::path file() const;
  std::string jq(const std::string& filter) const;
  void act(void (*action)(KorvoView&, korvo_ui::Context&));
  void edit(settings_page::RelayField field);
  void type(TextField& field, const std::string& text);

  std::shared_ptr<RecordingRemoteAccess> access = std::make_shared<RecordingRemoteAccess>();
  ShellFixture f;
  RootWindow w;
};

}  // namespace korvo::gui::testing
