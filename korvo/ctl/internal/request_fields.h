// korvo/ctl/internal/request_fields.h — the wire names of the ctl commands and the field table of
// each, in wire order; the request writer and the request reader both go by them. Only the
// fields marked omittable may be left out at the end of the positional form.
//   cmd::BrowserOpen open;
//   write_fields(out, fields_of(open));
#pragma once

#include <array>
#include <string_view>
#include <variant>
#include <vector>

#include "korvo/ctl/internal/fields.h"
#include "korvo/ctl/request.h"

namespace korvo::ctl::internal {

inline constexpr std::size_t kCommandCount = std::variant_size_v<Request>;

inline constexpr std::array<std::string_view, kCommandCount> kCommandNames = {
    "ping",         "state",       "sidebar_open",    "sidebar_close",   "sidebar_toggle",
    "browser_open", "tab_focus",   "browser_control", "browser_request", "browser_release",
    "browser_tabs", "browser_new", "browser_close",   "browser_focus",   "browser_viewport",
    "browser_page", "ports_list",  "ports_forward",   "ports_stop"};

// The table binds references into `c`.
std::vector<Field> fields_of(cmd::Ping& c);
std::vector<Field> fields_of(cmd::State& c);
std::vector<Field> fields_of(cmd::SidebarOpen& c);
std::vector<Field> fields_of(cmd::SidebarClose& c);
std::vector<Field> fields_of(cmd::SidebarToggle& c);
std::vector<Field> fields_of(cmd::BrowserOpen& c);
std::vector<Field> fields_of(cmd::TabFocus& c);
std::vector<Field> fields_of(cmd::BrowserControl& c);
std::vector<Field> fields_of(cmd::BrowserBorrow& c);
std::vector<Field> fields_of(cmd::BrowserRelease& c);
std::vector<Field> fields_of(cmd::BrowserTabs& c);
std::vector<Field> fields_of(cmd::BrowserNew& c);
std::vector<Field> fields_of(cmd::BrowserClose& c);
std::vector<Field> fields_of(cmd::BrowserFocus& c);
std::vector<Field> fields_of(cmd::BrowserViewport& c);
std::vector<Field> fields_of(cmd::BrowserPage& c);
std::vector<Field> fields_of(cmd::PortsList& c);
std::vector<Field> fields_of(cmd::PortsForward& c);
std::vector<Field> fields_of(cmd::PortsStop& c);

}  // namespace korvo::ctl::internal
