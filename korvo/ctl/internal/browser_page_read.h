// korvo/ctl/internal/browser_page_read.h — the object form of the browser_page command, read in a
// file of its own: its page operation is a variant that would otherwise be compiled into the
// reader of every command (request_read.cpp).
#pragma once

#include <expected>
#include <string>

#include "korvo/ctl/internal/fields.h"
#include "korvo/ctl/request.h"

namespace korvo::ctl::internal {

// The command from the object's members other than "cmd": "tab" is the command's own field,
// every other member belongs to the page operation.
std::expected<Request, std::string> read_browser_page(Pairs pairs);

}  // namespace korvo::ctl::internal
