// korvo/gui/browser/ctl_browser_lending.cpp — the person's tabs lent to an agent: the agent's ask,
// the person's answer, and the release of held tabs.
#include "korvo/gui/browser/ctl_browser.h"

#include <fmt/format.h>
#include <algorithm>
#include <utility>

#include "korvo/ctl/server.h"
#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/ctl_browser_parts.h"
#include "korvo/gui/browser/inspect_state.h"
#include "korvo/gui/browser/web_view_host.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_client/json.h"

namespace korvo::gui::browser {
namespace {

using korvo_client::Json;

// Carries a lending from the agent's ask to its end. A borrow request parks its reply slot in the
// tab's PermissionAsk; browser_answer_agent later takes that ask off the tab, updates the
// AgentAccess flags and answers all waiting slots with one reply. A Deny leaves its text and an
// end time in the access record, which quiet_refusal reads on later requests. Release clears the
// held and lent flags, and the web view host is told when lending starts and stops.
constexpr std::chrono::seconds kDeclinedQuiet{60};
constexpr std::size_t kMaxReasonChars = 160;

// Emptying the list afterwards keeps a slot from being answered twice.
void answer_all(std::vector<Slot>& waiters, const ctl::Reply& reply) {
  for (Slot& slot : waiters) ctl::answer(slot, reply);
  waiters.clear();
}

// Judges by the first byte alone: 0xC3 gives 2 and 0xE2 gives 3. A stray continuation byte gives
// 1, so the result is never 0 and the caller's loop always moves on.
std::size_t utf8_sequence_length(unsigned char lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

}  // namespace

std::string clean_reason(std::string_view reason) {
  std::string out;
  bool pending_space = false;
  for (std::size_t i = 0; i < reason.size();) {
    const auto lead = static_cast<unsigned char>(reason[i]);
    // Cut to the bytes that are left: a text ending in E2 80 asks for 3 but gets 2. The check `len
    // == 2` below relies on this to read the following byte only when it exists.
    const std::size_t len = std::min(utf8_sequence_length(lead), reason.size() - i);
    // C1 controls (U+0080 to U+009F) are C2 80 to C2 9F in UTF-8.
    const bool c1 = len == 2 && lead == 0xC2 && static_cast<unsigned char>(reason[i + 1]) < 0xA0;
    const bool space = lead < 32 || lead == 127 || lead == ' ' || c1;
    if (space) {
      // A space is only remembered here and is written when the next visible character arrives.
      // That drops leading and trailing spaces and joins runs: "  a \x7f\x01  b  " becomes "a b".
      pending_space = !out.empty();
    } else {
      if (pending_space) out.push_back(' ');
      pending_space = false;
      out.append(reason.substr(i, len));
    }
    i += len;
  }
  // Clipping comes last, so white space that was removed does not use up the 160 characters.
  return browser::clip_chars(out, kMaxReasonChars);
}

void browser_answer_agent(KorvoView& v, std::size_t index, bool allow, korvo_ui::Context& cx) {
  browser::BrowserTabs& tabs = v.pages.get<browser::BrowserTabs>();
  if (index >= tabs.tabs.size() || !tabs.tabs[index].ask) return;
  browser::BrowserTab& tab = tabs.tabs[index];
  // The ask leaves the tab before anyone is answered, so a second Allow or Deny finds none and
  // returns at the check above.
  browser::PermissionAsk ask = std::move(*tab.ask);
  tab.ask.reset();
  if (allow) {
    tab.access.held = true;
    tab.access.lent = true;
    tab.access.quiet_until.reset();
    // Without a view there is no page to tell the host about; the flags alone record the lending.
    if (tab.view) web_view_host_of(v).set_lent(tab, true);
    answer_all(ask.waiters, ctl_success(Json{{"granted", true}, {"tab", index + 1}}));
  } else {
    tab.access.refusal = std::string(kDeclined);
    // A Deny at 100 s refuses requests until just before 160 s.
    tab.access.quiet_until = cx.app().now() + kDeclinedQuiet;
    answer_all(ask.waiters, ctl_failure(std::string(kDeclined)));
  }
  cx.notify();
}

// Tells only the host. The caller clears `access.lent` itself and must pass a valid index, which
// is not checked here.
void browser_end_lending(KorvoView& v, std::size_t index) {
  browser::BrowserTab& tab = v.pages.get<browser::BrowserTabs>().tabs[index];
  if (tab.view) web_view_host_of(v).set_lent(tab, false);
}

ctl::HandlerOutcome serve_browser(KorvoView& v, const ctl::cmd::BrowserBorrow& c, Slot slot,
                                  korvo_ui::Context& cx) {
  reveal_browser(v, cx);
  browser::BrowserTabs& tabs = v.pages.get<browser::BrowserTabs>();
  auto i = existing_browser_tab(tabs, c.tab);
  if (!i) return ctl_failure(i.error());
  browser::BrowserTab& tab = tabs.tabs[*i];
  // Same order as in browser_agent_tab: a running quiet period comes before any grant, and no new
  // ask reaches the person during it.
  if (auto refusal = quiet_refusal(tab.access, cx.app().now()))
    return ctl_failure(std::move(*refusal));
  if (tab.access.opened_by_agent || tab.access.lent) {
    return ctl_success(Json{{"granted", true}, {"tab", c.tab}});
  }
  if (browser_tab_is_empty(tab)) {
    return ctl_failure(fmt::format(
        "Browser tab {} is empty, so there is nothing to lend; open your own with `korvo ctl "
        "browser new URL`",
        c.tab));
  }
  // Only the first ask sets the reason the person sees; later ones just add their slot and share
  // the answer.
  if (!tab.ask)
    tab.ask = browser::PermissionAsk{.reason = clean_reason(c.reason.value_or("")), .waiters = {}};
  tab.ask->waiters.push_back(std::move(slot));
  cx.notify();
  return std::nullopt;
}

ctl::HandlerOutcome serve_browser(KorvoView& v, const ctl::cmd::BrowserRelease& c, Slot,
                                  korvo_ui::Context& cx) {
  browser::BrowserTabs& tabs = v.pages.get<browser::BrowserTabs>();
  // Without a number the range covers all tabs; tab 3 narrows it to first 2, end 3. Naming a tab
  // that is neither the agent's nor lent is an error, while the sweep over all tabs passes such
  // tabs without one.
  std::size_t first = 0;
  std::size_t end = tabs.tabs.size();
  if (c.tab) {
    auto i = existing_browser_tab(tabs, *c.tab);
    if (!i) return ctl_failure(i.error());
    const browser::AgentAccess& access = tabs.tabs[*i].access;
    if (!access.opened_by_agent && !access.lent) {
      return ctl_failure(
          fmt::format("Browser tab {} is the person's and was not lent to you", *c.tab));
    }
    first = *i;
    end = *i + 1;
  }
  std::size_t released = 0;
  for (std::size_t i = first; i < end; ++i) {
    browser::BrowserTab& tab = tabs.tabs[i];
    // Read before the flags are cleared, since the host must be told only about tabs that were
    // lent.
    const bool was_lent = tab.access.lent;
    // Only held tabs have their shield removed and are counted, so releasing a tab that was not
    // held succeeds with a count of 0.
    if (tab.access.held) {
      tab.shield.remove();
      ++released;
    }
    tab.access.held = false;
    tab.access.lent = false;
    if (was_lent) browser_end_lending(v, i);
  }
  cx.notify();
  return ctl_success(Json{{"released", released}});
}

}  // namespace korvo::gui::browser
