// korvo/gui/browser/page_op_script.h — the short script that runs one page operation through the
// agent page script's window.__korvo: a script call for the in-page operations, an eval call
// for agent code, none for the operations the window answers itself (console, network, back,
// forward, reload).
//   page_op_script(7, ctl::op::Click{.selector = "#go"});  // __korvo.run(7,"click",["#go"])
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "korvo/ctl/page_op.h"
#include "korvo_client/json_fwd.h"

namespace korvo::gui::browser {

inline constexpr std::string_view kNoPageScript = "that command has no page script";
inline constexpr std::string_view kCouldNotReachPage = "could not reach the page: ";

// Shows or hides the agent's pointer in the page; a page without the agent script ignores it.
// Evaluated when a held tab is shown or hidden, and again when a new document reports ready.
inline constexpr std::string_view kShowPointerScript = "window.__korvo&&window.__korvo.cursor(true)";
inline constexpr std::string_view kHidePointerScript = "window.__korvo&&window.__korvo.cursor(false)";

// "__korvo.run(<id>,<name>,<args>)" with the name and the argument list written as JSON; texts
// that are not valid UTF-8 have their bad bytes replaced, so any page or agent text is safe.
std::string run_call_script(std::uint64_t id, std::string_view name, const korvo_client::Json& args);

// The script for call `id`. An eval call wraps the agent's code unchanged in an async arrow
// function: an expression, or with `body` a function body that returns its answer.
std::optional<std::string> page_op_script(std::uint64_t id, const ctl::PageOp& op);

}  // namespace korvo::gui::browser
