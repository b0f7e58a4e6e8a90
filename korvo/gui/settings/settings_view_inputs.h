// korvo/gui/settings/settings_view_inputs.h — what the Settings page's sections read of the
// window, and the commands their switches, buttons and rows hand back. The renders never see the
// window: it fills the inputs each frame and runs the commands (settings_window.cpp), so the
// sections can be drawn from inputs a test owns.
//   SettingsInputs in{look, settings, access, ...};  main.child(render_settings(in));
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "korvo/gui/github_repos.h"
#include "korvo/gui/remote_access/snapshot.h"
#include "korvo/gui/settings/machines_section_state.h"
#include "korvo/gui/settings/settings_editing.h"
#include "korvo/gui/style/input_view.h"
#include "korvo/gui/style/theme.h"
#include "korvo/settings.h"
#include "korvo_client/agent_service.h"
#include "korvo_client/machines.h"
#include "korvo_ui/events.h"

namespace korvo::gui::settings_page {

struct SettingsLook {
  const style::Theme& theme;
  float ui_size = 13;       // the interface font size
  std::string code_family;  // the terminal font, for the copyable values
};

// ABOUT DASKO as its body shows it.
struct DaemonShown {
  std::optional<std::string> installed;  // the daemon's version; none: not found
  std::optional<std::string> latest;     // a newer release
  std::string message;                   // the one line of progress or result; empty: none
  bool busy = false;                     // a job runs: the buttons are muted and do nothing
  bool restart_confirm = false;          // the restart waits for its second click
};

// The switches that flip one setting and save it.
enum class SettingSwitch : std::uint8_t {
  MenuBar,
  QuickLinks,
  Github,
  GithubRepositories,
  AutoCheckUpdates,
};
struct SwitchToggled {
  SettingSwitch which;
};
struct BackPressed {};
// A Copy button: the value goes to the clipboard and the status line names it.
struct CopyPressed {
  std::string name;
  std::string value;
};
struct GithubPinMoved {
  std::string repository;
  bool up = false;
};
struct GithubPinSet {
  std::string repository;
  bool pinned = false;
};
struct ChannelChosen {
  bool preview = false;
};
struct FeedEditBegun {};
struct FeedSaved {};
struct FeedReset {};
struct UpdateCheckPressed {};
enum class DaemonJob : std::uint8_t { Restart, Check, Update };
struct DaemonJobPressed {
  DaemonJob job;
};
struct RemoteAccessToggled {};
struct StartDaskoPressed {};
struct ServiceRestartPressed {};
struct AddDevicePressed {};
struct OperateToggled {};
struct PairingDone {};
struct LevelLowered {
  std::string device;  // its endpoint id
  korvo_client::agent_service::Level level;
};
struct UnpairPressed {
  std::string device;
};
struct RelayEditBegun {
  RelayField field;
};
struct RelaySaved {};
struct RelayReset {};
enum class MachineButton : std::uint8_t { Toggle, Stop, Restart, Update, Remove };
struct MachinePressed {
  MachineButton button;
  std::string machine;  // its id
};
struct AddMachinePressed {};

using SettingsCommand =
    std::variant<SwitchToggled, BackPressed, CopyPressed, GithubPinMoved, GithubPinSet,
                 ChannelChosen, FeedEditBegun, FeedSaved, FeedReset, UpdateCheckPressed,
                 DaemonJobPressed, RemoteAccessToggled, StartDaskoPressed, ServiceRestartPressed,
                 AddDevicePressed, OperateToggled, PairingDone, LevelLowered, UnpairPressed,
                 RelayEditBegun, RelaySaved, RelayReset, MachinePressed, AddMachinePressed>;
// Runs a command on the UI thread.
using SettingsCommandSink = std::function<void(SettingsCommand, korvo_ui::EventContext&)>;

struct SettingsInputs {
  SettingsLook look;
  const settings::Settings& settings;
  const remote_access::RemoteAccessSnapshot& access;
  const SettingsEditing& editing;
  const GithubState& github;
  const MachinesSection& machines_section;
  std::span<const korvo_client::machines::MachineInfo> machines;  // in list order
  DaemonShown daemon;
  std::optional<std::string> notice;  // the status line; none or empty: none
  bool pairing_operate = false;       // the next pairing code lets its device start work
  bool agent_found = false;           // korvo-agent is installed beside korvo
  std::int64_t seconds_clock = 0;     // the wall clock's seconds, for the pairing countdown
  // The page's text fields, drawn while `editing` says they are edited.
  style::InputView* feed_url = nullptr;
  style::InputView* relay_urls = nullptr;
  style::InputView* relay_secret = nullptr;
  // The area the page is given.
  float width = 0;
  float height = 0;
  SettingsCommandSink on;
};

}  // namespace korvo::gui::settings_page
