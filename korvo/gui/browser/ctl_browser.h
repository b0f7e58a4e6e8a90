// korvo/gui/browser/ctl_browser.h — the window's answers to `korvo ctl browser ...`: which tab an
// agent may use (its own, or one the person lent it), the person's permission for their own tabs,
// releasing tabs, tab JSON, replies once a page has loaded, the viewport and the page operations.
// A reply is returned at once, or none when the reply slot waits (an ask, a load waiter, a page
// call) and is answered later. UI thread.
//   auto outcome = serve_browser(view, cmd::BrowserTabs{}, slot, cx);   // {"tabs":[...]}
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "korvo/ctl/handoff.h"
#include "korvo/ctl/request.h"
#include "korvo_client/json_fwd.h"
#include "korvo_ui/entity.h"

namespace korvo::gui {
class KorvoView;
namespace browser {
struct BrowserTabs;
}
}  // namespace korvo::gui

namespace korvo::gui::browser {

inline constexpr std::string_view kDeclined =
    "the person declined; do not ask for this tab again for a minute";
inline constexpr std::string_view kControlNote =
    "no permission is needed: open a tab with `browser new URL` and use it; tabs the person opened "
    "are theirs";

// An agent's reason as the person sees it: control characters become spaces, runs of white
// space one space, the ends trimmed, and past 160 characters the first 160 and "…".
std::string clean_reason(std::string_view reason);

// Tab `i`'s JSON: tab, active, url, title, state, inspectable, opened_by, held, lent, asking.
korvo_client::Json tab_json(const browser::BrowserTabs& tabs, std::size_t i,
                            std::chrono::steady_clock::time_point now);

// The tab an agent names (none: the active one; 0 reads as 1), if it may use it; the error is
// the reply's text.
std::expected<std::size_t, std::string> browser_agent_tab(
    const KorvoView& view, std::optional<std::uint16_t> number,
    std::chrono::steady_clock::time_point now);
// The same, and the tab is then held (the shield goes up with the next frame).
std::expected<std::size_t, std::string> browser_hold_tab(KorvoView& view,
                                                         std::optional<std::uint16_t> number,
                                                         korvo_ui::Context& cx);
// Opens a web address for an agent in the named tab, the active one, or a new agent tab.
std::expected<void, std::string> browser_open_url(KorvoView& view, std::string_view text,
                                                  std::optional<std::uint16_t> number, bool new_tab,
                                                  korvo_ui::Context& cx);
// The person's Allow or Deny on tab `index`'s waiting ask; nothing when none waits.
void browser_answer_agent(KorvoView& view, std::size_t index, bool allow, korvo_ui::Context& cx);
// The agent page script stays in a lent tab's later documents only while the tab is lent or an
// agent's own; called where a tab stops being lent (release, take-back).
void browser_end_lending(KorvoView& view, std::size_t index);

using Slot = std::shared_ptr<ctl::ReplySlot>;
ctl::HandlerOutcome serve_browser(KorvoView& v, const ctl::cmd::BrowserOpen& c, Slot slot,
                                  korvo_ui::Context& cx);
ctl::HandlerOutcome serve_browser(KorvoView& v, const ctl::cmd::BrowserNew& c, Slot slot,
                                  korvo_ui::Context& cx);
ctl::HandlerOutcome serve_browser(KorvoView& v, const ctl::cmd::BrowserControl& c, Slot slot,
                                  korvo_ui::Context& cx);
ctl::HandlerOutcome serve_browser(KorvoView& v, const ctl::cmd::BrowserBorrow& c, Slot slot,
                                  korvo_ui::Context& cx);
ctl::HandlerOutcome serve_browser(KorvoView& v, const ctl::cmd::BrowserRelease& c, Slot slot,
                                  korvo_ui::Context& cx);
ctl::HandlerOutcome serve_browser(KorvoView& v, const ctl::cmd::BrowserTabs& c, Slot slot,
                                  korvo_ui::Context& cx);
ctl::HandlerOutcome serve_browser(KorvoView& v, const ctl::cmd::BrowserClose& c, Slot slot,
                                  korvo_ui::Context& cx);
ctl::HandlerOutcome serve_browser(KorvoView& v, const ctl::cmd::BrowserFocus& c, Slot slot,
                                  korvo_ui::Context& cx);
ctl::HandlerOutcome serve_browser(KorvoView& v, const ctl::cmd::BrowserViewport& c, Slot slot,
                                  korvo_ui::Context& cx);
ctl::HandlerOutcome serve_browser(KorvoView& v, const ctl::cmd::BrowserPage& c, Slot slot,
                                  korvo_ui::Context& cx);

}  // namespace korvo::gui::browser
