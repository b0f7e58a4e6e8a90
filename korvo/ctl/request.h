// korvo/ctl/request.h — the one request `korvo ctl` sends to the running window over its control
// socket: one compact JSON object per line, tagged by "cmd", with the command's fields beside it.
// Both ends live in this program: the command line writes requests, the socket server reads them.
//   std::string line = write_request(cmd::PortsForward{.port = 5173});
//   // {"cmd":"ports_forward","port":5173}\n
//   auto request = read_request(R"({"cmd":"ports_stop","port":-1})");
//   // error: "invalid value: integer `-1`, expected u16"
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "korvo/ctl/page_op.h"

namespace korvo::ctl {

// The right sidebar's tabs. The reader also takes "diff" for changes and "git" for history.
enum class SidebarTab { Changes, History, Files, Ports, Browser, Tolka };

// The wire name: "changes", "history", "files", "ports", "browser", "tolka" (never an alias).
std::string_view sidebar_tab_name(SidebarTab tab);

// The commands, in wire order. Tab numbers are those `browser_tabs` shows; `index` is one of the
// window's own tabs. `wait` says whether the window answers only once the page has loaded.
namespace cmd {
struct Ping {
  friend bool operator==(const Ping&, const Ping&) = default;
};
struct State {
  friend bool operator==(const State&, const State&) = default;
};
struct SidebarOpen {
  std::optional<SidebarTab> tab = std::nullopt;
  friend bool operator==(const SidebarOpen&, const SidebarOpen&) = default;
};
struct SidebarClose {
  friend bool operator==(const SidebarClose&, const SidebarClose&) = default;
};
struct SidebarToggle {
  friend bool operator==(const SidebarToggle&, const SidebarToggle&) = default;
};
struct BrowserOpen {
  std::string url = {};
  bool wait = true;
  std::optional<std::uint16_t> tab = std::nullopt;
  friend bool operator==(const BrowserOpen&, const BrowserOpen&) = default;
};
struct TabFocus {
  std::uint16_t index = 0;
  friend bool operator==(const TabFocus&, const TabFocus&) = default;
};
struct BrowserControl {
  std::optional<std::string> reason = std::nullopt;
  friend bool operator==(const BrowserControl&, const BrowserControl&) = default;
};
// "browser_request": lend the agent a tab the person opened, once the person agrees.
struct BrowserBorrow {
  std::uint16_t tab = 0;
  std::optional<std::string> reason = std::nullopt;
  friend bool operator==(const BrowserBorrow&, const BrowserBorrow&) = default;
};
struct BrowserRelease {
  std::optional<std::uint16_t> tab = std::nullopt;  // none: every tab the agent holds
  friend bool operator==(const BrowserRelease&, const BrowserRelease&) = default;
};
struct BrowserTabs {
  friend bool operator==(const BrowserTabs&, const BrowserTabs&) = default;
};
struct BrowserNew {
  std::optional<std::string> url = std::nullopt;
  bool wait = true;
  friend bool operator==(const BrowserNew&, const BrowserNew&) = default;
};
struct BrowserClose {
  std::optional<std::uint16_t> tab = std::nullopt;
  friend bool operator==(const BrowserClose&, const BrowserClose&) = default;
};
struct BrowserFocus {
  std::uint16_t tab = 0;
  friend bool operator==(const BrowserFocus&, const BrowserFocus&) = default;
};
struct BrowserViewport {
  std::optional<std::uint16_t> tab = std::nullopt;
  std::optional<std::string> shape = std::nullopt;
  friend bool operator==(const BrowserViewport&, const BrowserViewport&) = default;
};
struct BrowserPage {
  std::optional<std::uint16_t> tab = std::nullopt;  // none: the selected tab
  PageOp op = op::Snapshot{};
  friend bool operator==(const BrowserPage&, const BrowserPage&) = default;
};
struct PortsList {
  friend bool operator==(const PortsList&, const PortsList&) = default;
};
struct PortsForward {
  std::uint16_t port = 0;
  friend bool operator==(const PortsForward&, const PortsForward&) = default;
};
struct PortsStop {
  std::uint16_t port = 0;
  friend bool operator==(const PortsStop&, const PortsStop&) = default;
};
}  // namespace cmd

// The alternative's index is the command's index inside the program.
using Request =
    std::variant<cmd::Ping, cmd::State, cmd::SidebarOpen, cmd::SidebarClose, cmd::SidebarToggle,
                 cmd::BrowserOpen, cmd::TabFocus, cmd::BrowserControl, cmd::BrowserBorrow,
                 cmd::BrowserRelease, cmd::BrowserTabs, cmd::BrowserNew, cmd::BrowserClose,
                 cmd::BrowserFocus, cmd::BrowserViewport, cmd::BrowserPage, cmd::PortsList,
                 cmd::PortsForward, cmd::PortsStop>;

namespace cmd {
// Compares as std::variant does, in request.cpp: std::variant's own operator instantiates the
// comparison of every command in each file that compares two requests. Found by
// argument-dependent lookup, the commands being declared here, and chosen over the template.
bool operator==(const Request& a, const Request& b);
}  // namespace cmd

// The wire name of the command: "ping", ..., "browser_request", ..., "ports_stop".
std::string_view command_name(const Request& request);

// The request's line: compact JSON with "cmd" first and then every field in order (none as
// null), followed by a line feed.
std::string write_request(const Request& request);

// Reads one request line (without its line feed). Takes the object form or the positional form
// (["ports_stop",8080]). Faults found while the text is read, and every fault of "cmd", end with
// " at line L column C"; faults of the fields carry no position. The server answers an error
// with "bad request: " and this text.
std::expected<Request, std::string> read_request(std::string_view line);

}  // namespace korvo::ctl
