// korvo/ctl/request.cpp — the commands' names and the request writer.
#include "korvo/ctl/request.h"

#include "korvo/ctl/internal/fields.h"
#include "korvo/ctl/internal/request_fields.h"

namespace korvo::ctl {

std::string_view sidebar_tab_name(SidebarTab tab) {
  static constexpr std::string_view kNames[] = {"changes", "history", "files",
                                                "ports",   "browser", "tolka"};
  return kNames[static_cast<std::size_t>(tab)];
}

bool cmd::operator==(const Request& a, const Request& b) { return std::operator==(a, b); }

std::string_view command_name(const Request& request) { return internal::kCommandNames[request.index()]; }

std::string write_request(const Request& request) {
  std::string out = "{\"cmd\":";
  internal::append_string(out, command_name(request));
  // The field tables bind mutable references, so they are built over a copy.
  Request copy = request;
  std::visit(
      [&out](auto& c) {
        internal::write_fields(out, internal::fields_of(c));
        if constexpr (std::is_same_v<std::decay_t<decltype(c)>, cmd::BrowserPage>) {
          write_page_op(out, c.op);
        }
      },
      copy);
  out.append("}\n");
  return out;
}

}  // namespace korvo::ctl
