/*
 * Lets agents drive the window's Browser tabs through `korvo ctl`, with one serve_browser overload
 * per request. Most overloads resolve the tab number, check the agent's access to that tab, change
 * the tab list and then reply. A returned reply is final, while nullopt means the slot was kept
 * and is answered later, by a finished load, a page call or the person's decision. An agent may
 * use tabs it opened or was lent; for others BrowserBorrow queues a question, which
 * browser_answer_agent settles.
 */
#include "korvo/gui/window/ctl_browser.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>

#include "korvo/ctl/server.h"
#include "korvo/gui/browser/address.h"
#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/inspect_state.h"
#include "korvo/gui/browser/tab_chrome.h"
#include "korvo/gui/browser/web_view.h"
#include "korvo/gui/browser/web_view_host.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/app_shell.h"
#include "korvo/gui/window/browser_chrome.h"
#include "korvo/gui/window/korvo_view.h"
#include "korvo/gui/window/right_sidebar_nav.h"
#include "korvo_client/json.h"

namespace korvo::gui {
namespace {

using korvo_client::Json;
using Clock = std::chrono::steady_clock;

// How long a tab refuses agents after the person says no, counted from the moment of the answer.
constexpr std::chrono::seconds kDeclinedQuiet{60};
// Applied after cleaning, so dropped blanks and control characters do not use up the limit.
constexpr std::size_t kMaxReasonChars = 160;

constexpr std::string_view kPersonsTab =
    "that tab was opened by the person, and an agent uses only the tabs it opened; ask for it "
    "with `korvo ctl browser request <tab> [why]`, or open your own with `korvo ctl browser new "
    "URL`";

ctl::Reply ctl_failure(std::string text) {
  return ctl::Reply{.ok = false, .error = std::move(text)};
}
ctl::Reply ctl_success(Json data) { return ctl::Reply{.ok = true, .data = std::move(data)}; }

// A tab number as agents write it: from 1, with 0 read as 1.
std::size_t agent_tab_index(std::uint16_t number) { return number == 0 ? 0 : number - 1u; }

std::expected<std::size_t, std::string> existing_browser_tab(const browser::BrowserTabs& tabs,
                                                             std::uint16_t number) {
  // Numbers 0 and 1 both mean the first tab. With two tabs, 2 gives index 1, and 3 gives index 2,
  // which is out of range and refused.
  const std::size_t i = agent_tab_index(number);
  if (i >= tabs.tabs.size()) {
    return std::unexpected(
        fmt::format("there is no Browser tab {}; there are {}", number, tabs.tabs.size()));
  }
  return i;
}

// A running quiet period's refusal, if any.
std::optional<std::string> quiet_refusal(const browser::AgentAccess& access,
                                         Clock::time_point now) {
  // The end is exclusive: at quiet_until itself the tab no longer refuses.
  if (access.quiet_until && now < *access.quiet_until) return access.refusal;
  return std::nullopt;
}

// A tab with a URL but no view is not empty: its page is still to be opened.
bool browser_tab_is_empty(const browser::BrowserTab& tab) { return !tab.view && !tab.url; }

void set_address_field(KorvoView& v, std::string_view text) {
  v.fields.address.update(
      [&](text_input::TextInput& field, korvo_ui::Context& fcx) { field.set_text(text, fcx); });
}

// Makes tab `i` active the way an agent does: both keyboard flags cleared, its address shown, the
// address field focused when the tab has nothing to show.
void activate_for_agent(KorvoView& v, std::size_t i, korvo_ui::Context& cx) {
  browser::BrowserTabs& tabs = v.pages.browser;
  // An already active tab is left alone, so an address being typed there is not cleared by this
  // call.
  if (tabs.active_index() == i) return;
  tabs.active = i;
  tabs.editing_address = false;
  tabs.chrome_focused = false;
  // Runs after `active` has changed, so that the address shown belongs to the new tab.
  browser_show_address(v);
  if (browser_tab_is_empty(tabs.tabs[i])) browser_focus_address(v, cx);
  cx.notify();
}

// Shows the right sidebar at its Browser tab.
void reveal_browser(KorvoView& v, korvo_ui::Context& cx) {
  // The toggle would close a sidebar that is already open.
  if (!v.layout_motion.open) toggle_right_sidebar(v, cx);
  show_right_sidebar_tab(v, cx, RightSidebarTab::Browser);
  if (browser_tab_is_empty(v.pages.browser.active_tab())) browser_focus_address(v, cx);
  cx.notify();
}

ctl::Reply active_tab_reply(const KorvoView& v, Clock::time_point now) {
  const browser::BrowserTabs& tabs = v.pages.browser;
  return ctl_success(tab_json(tabs, tabs.active_index(), now));
}

ctl::HandlerOutcome browser_reply_when_loaded(KorvoView& v, bool wait, Slot slot,
                                              Clock::time_point now) {
  // Works on the active tab, so callers activate the tab they mean before calling this.
  browser::BrowserTab& tab = v.pages.browser.active_tab_mut();
  if (!wait) return active_tab_reply(v, now);
  // From here the slot belongs to the tab's inspect state, which gets the tab number counted from
  // 1 as agents write it.
  tab.inspect->wait_for_load(std::move(slot),
                             static_cast<std::uint32_t>(v.pages.browser.active_index() + 1));
  return std::nullopt;
}

browser::WebViewHost& web_view_host_of(KorvoView& v) { return *v.shell.ports().web_views; }

void answer_all(std::vector<Slot>& waiters, const ctl::Reply& reply) {
  for (Slot& slot : waiters) ctl::answer(slot, reply);
  waiters.clear();
}

// Reads the length from the lead byte alone. A stray continuation byte (0x80 to 0xBF) counts as
// one, so the caller's loop moves forward on malformed text too.
std::size_t utf8_sequence_length(unsigned char lead) {
  if (lead < 0xC0) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

}  // namespace

// Makes the agent's text fit on one line. A run of spaces and control characters becomes one
// space, and such runs at either end vanish: "  fix\n\tlogin " becomes "fix login".
std::string clean_reason(std::string_view reason) {
  std::string out;
  bool pending_space = false;
  for (std::size_t i = 0; i < reason.size();) {
    const auto lead = static_cast<unsigned char>(reason[i]);
    // Cut to what is left, so a sequence broken off at the end of the text is not read past its
    // end.
    const std::size_t len = std::min(utf8_sequence_length(lead), reason.size() - i);
    // C1 controls (U+0080 to U+009F) are C2 80 to C2 9F in UTF-8.
    const bool c1 = len == 2 && lead == 0xC2 && static_cast<unsigned char>(reason[i + 1]) < 0xA0;
    const bool space = lead < 32 || lead == 127 || lead == ' ' || c1;
    if (space) {
      // The space is only noted here and written when the next visible character comes, which is
      // why trailing blanks never reach the output. With nothing written yet it is not noted at
      // all.
      pending_space = !out.empty();
    } else {
      if (pending_space) out.push_back(' ');
      pending_space = false;
      out.append(reason.substr(i, len));
    }
    i += len;
  }
  return browser::clip_chars(out, kMaxReasonChars);
}

// Describes tab `i`, which must be a valid index. The state is "loading" or "ready" once the tab
// has a view; without one it is "pending" if a URL waits to be opened and "empty" if not.
Json tab_json(const browser::BrowserTabs& tabs, std::size_t i, Clock::time_point now) {
  const browser::BrowserTab& tab = tabs.tabs[i];
  const std::string title = tab.inspect ? tab.inspect->title() : std::string();
  std::string state;
  if (tab.view) {
    state = tab.inspect && tab.inspect->is_loading() ? "loading" : "ready";
  } else {
    state = tab.url ? "pending" : "empty";
  }
  Json j = Json::object();
  j["tab"] = i + 1;
  j["active"] = i == tabs.active_index();
  j["url"] = !tab.location.empty() ? tab.location : tab.url.value_or("");
  // The live title from the page comes first; the stored one fills in while that is empty.
  j["title"] = title.empty() ? tab.title : title;
  j["state"] = state;
  // Needs both a built view and permission, so a lent tab whose page is not built yet reports
  // false.
  j["inspectable"] = tab.view != nullptr && tab.access.agent_may_use(now);
  j["opened_by"] = tab.access.opened_by_agent ? "agent" : "person";
  j["held"] = tab.access.held;
  j["lent"] = tab.access.lent;
  j["asking"] = tab.ask.has_value();
  return j;
}

std::expected<std::size_t, std::string> browser_agent_tab(const KorvoView& v,
                                                          std::optional<std::uint16_t> number,
                                                          Clock::time_point now) {
  const browser::BrowserTabs& tabs = v.pages.browser;
  // Without a number the active tab is meant, and it goes through the same access check as a
  // numbered one.
  std::size_t i = tabs.active_index();
  if (number) {
    auto found = existing_browser_tab(tabs, *number);
    if (!found) return found;
    i = *found;
  }
  const browser::AgentAccess& access = tabs.tabs[i].access;
  std::string why;
  // Asked before ownership, so a running quiet period refuses the tab even if the agent opened it
  // or has it on loan.
  if (auto refusal = quiet_refusal(access, now)) {
    why = std::move(*refusal);
  } else if (access.opened_by_agent || access.lent) {
    return i;
  } else {
    why = std::string(kPersonsTab);
  }
  return std::unexpected(fmt::format("Browser tab {}: {}", i + 1, why));
}

std::expected<std::size_t, std::string> browser_hold_tab(KorvoView& v,
                                                         std::optional<std::uint16_t> number,
                                                         korvo_ui::Context& cx) {
  // Access is settled before the claim, so a refused tab keeps its `held` flag as it was.
  auto i = browser_agent_tab(v, number, cx.app().now());
  if (!i) return i;
  v.pages.browser.tabs[*i].access.held = true;
  cx.notify();
  return i;
}

std::expected<void, std::string> browser_open_url(KorvoView& v, std::string_view text,
                                                  std::optional<std::uint16_t> number, bool new_tab,
                                                  korvo_ui::Context& cx) {
  // Parsed before anything is touched, so a bad address leaves tabs, claims and the address field
  // unchanged.
  auto address = browser::web_url(text);
  if (!address) return std::unexpected(address.error());
  browser::BrowserTabs& tabs = v.pages.browser;
  std::optional<std::size_t> target;
  if (!new_tab) {
    auto i = browser_agent_tab(v, number, cx.app().now());
    if (i) {
      // If the agent named a tab it may not use, the request fails. If it named none and the
      // active tab is not usable, `target` stays empty and a new tab is opened, leaving the
      // person's page in place.
      target = *i;
    } else if (number) {
      return std::unexpected(i.error());
    }
  }
  if (target) {
    browser::BrowserTab& tab = tabs.tabs[*target];
    tab.access.held = true;
    activate_for_agent(v, *target, cx);
    tab.url = *address;
  } else {
    // Checked only on this path, since reusing a tab does not add one.
    if (tabs.tabs.size() >= browser::kMaxTabs) {
      return std::unexpected(
          fmt::format("the Browser holds {} tabs; close one first", browser::kMaxTabs));
    }
    tabs.tabs.push_back(browser::BrowserTab::for_url(
        *address, browser::AgentAccess{.opened_by_agent = true, .held = true}));
    tabs.active = tabs.tabs.size() - 1;
  }
  // Comes after activation, which shows the address the tab had before, and so replaces it with
  // the new one.
  set_address_field(v, *address);
  tabs.editing_address = false;
  tabs.chrome_focused = false;
  cx.notify();
  return {};
}

void browser_answer_agent(KorvoView& v, std::size_t index, bool allow, korvo_ui::Context& cx) {
  browser::BrowserTabs& tabs = v.pages.browser;
  // The index may be out of range or the question already settled; both cases do nothing.
  if (index >= tabs.tabs.size() || !tabs.tabs[index].ask) return;
  browser::BrowserTab& tab = tabs.tabs[index];
  // Moved out and cleared before the waiters are answered, so the tab no longer counts as asking
  // and a later call finds nothing to answer twice.
  browser::PermissionAsk ask = std::move(*tab.ask);
  tab.ask.reset();
  if (allow) {
    tab.access.held = true;
    tab.access.lent = true;
    // Agreeing ends a quiet period left from an earlier refusal, which would otherwise still block
    // the tab just lent.
    tab.access.quiet_until.reset();
    // The host is told only if a view exists; for a tab without one the `lent` flag alone records
    // the loan.
    if (tab.view) web_view_host_of(v).set_lent(tab, true);
    answer_all(ask.waiters, ctl_success(Json{{"granted", true}, {"tab", index + 1}}));
  } else {
    // Kept with the tab because quiet_refusal repeats this text to requests made while the quiet
    // period runs.
    tab.access.refusal = std::string(kDeclined);
    tab.access.quiet_until = cx.app().now() + kDeclinedQuiet;
    answer_all(ask.waiters, ctl_failure(std::string(kDeclined)));
  }
  cx.notify();
}

// Updates the host's side alone: the caller clears the access flags and passes a valid index.
void browser_end_lending(KorvoView& v, std::size_t index) {
  browser::BrowserTab& tab = v.pages.browser.tabs[index];
  if (tab.view) web_view_host_of(v).set_lent(tab, false);
}

ctl::HandlerOutcome serve_browser(KorvoView& v, const ctl::cmd::BrowserOpen& c, Slot slot,
                                  korvo_ui::Context& cx) {
  if (auto opened = browser_open_url(v, c.url, c.tab, false, cx); !opened) {
    return ctl_failure(opened.error());
  }
  // Comes after the URL is set: the tab then no longer counts as empty, so revealing it does not
  // move the focus to the address field.
  reveal_browser(v, cx);
  return browser_reply_when_loaded(v, c.wait, std::move(slot), cx.app().now());
}

ctl::HandlerOutcome serve_browser(KorvoView& v, const ctl::cmd::BrowserNew& c, Slot slot,
                                  korvo_ui::Context& cx) {
  // With a URL, passing true for new_tab skips the search for a tab to reuse, so the active tab is
  // not navigated even if the agent owns it.
  if (c.url) {
    if (auto opened = browser_open_url(v, *c.url, std::nullopt, true, cx); !opened) {
      return ctl_failure(opened.error());
    }
    reveal_browser(v, cx);
    return browser_reply_when_loaded(v, c.wait, std::move(slot), cx.app().now());
  }
  reveal_browser(v, cx);
  browser::BrowserTabs& tabs = v.pages.browser;
  if (tabs.tabs.size() >= browser::kMaxTabs) {
    return ctl_failure(
        fmt::format("the Browser holds {} tabs; close one first", browser::kMaxTabs));
  }
  browser::BrowserTab tab;
  tab.access.opened_by_agent = true;
  tab.access.held = true;  // claimed: an agent's own new tab has no quiet period to refuse it
  tabs.tabs.push_back(std::move(tab));
  tabs.active = tabs.tabs.size() - 1;
  // The new tab has no address, so the text of the tab shown before must not stay in the field.
  set_address_field(v, "");
  cx.notify();
  return active_tab_reply(v, cx.app().now());
}

ctl::HandlerOutcome serve_browser(KorvoView&, const ctl::cmd::BrowserControl&, Slot,
                                  korvo_ui::Context&) {
  // Granted without looking at any tab; access is still checked tab by tab in the requests that
  // use one.
  return ctl_success(Json{{"granted", true}, {"note", std::string(kControlNote)}});
}

ctl::HandlerOutcome serve_browser(KorvoView& v, const ctl::cmd::BrowserBorrow& c, Slot slot,
                                  korvo_ui::Context& cx) {
  reveal_browser(v, cx);
  browser::BrowserTabs& tabs = v.pages.browser;
  auto i = existing_browser_tab(tabs, c.tab);
  if (!i) return ctl_failure(i.error());
  browser::BrowserTab& tab = tabs.tabs[*i];
  // A recent refusal is repeated at once, so an agent cannot put the same question to the person
  // again until the quiet period ends.
  if (auto refusal = quiet_refusal(tab.access, cx.app().now()))
    return ctl_failure(std::move(*refusal));
  // Nothing to ask for a tab the agent opened or already has on loan, so no question is raised.
  if (tab.access.opened_by_agent || tab.access.lent) {
    return ctl_success(Json{{"granted", true}, {"tab", c.tab}});
  }
  if (browser_tab_is_empty(tab)) {
    return ctl_failure(fmt::format(
        "Browser tab {} is empty, so there is nothing to lend; open your own with `korvo ctl "
        "browser new URL`",
        c.tab));
  }
  // A second request for the same tab joins the open question: the first reason stays, and both
  // slots are answered together by browser_answer_agent.
  if (!tab.ask)
    tab.ask = browser::PermissionAsk{.reason = clean_reason(c.reason.value_or("")), .waiters = {}};
  tab.ask->waiters.push_back(std::move(slot));
  cx.notify();
  return std::nullopt;
}

ctl::HandlerOutcome serve_browser(KorvoView& v, const ctl::cmd::BrowserRelease& c, Slot,
                                  korvo_ui::Context& cx) {
  browser::BrowserTabs& tabs = v.pages.browser;
  // The range covers all tabs by default and shrinks to one when a number is given; for number 3
  // it runs from 2 up to, but not including, 3.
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
  // Counts tabs that were held. A tab that was lent but never used gives up its loan without
  // adding to the number.
  std::size_t released = 0;
  for (std::size_t i = first; i < end; ++i) {
    browser::BrowserTab& tab = tabs.tabs[i];
    // Read before the flags are cleared, as it decides below whether the host has a loan to end.
    const bool was_lent = tab.access.lent;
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

ctl::HandlerOutcome serve_browser(KorvoView& v, const ctl::cmd::BrowserTabs&, Slot,
                                  korvo_ui::Context& cx) {
  const browser::BrowserTabs& tabs = v.pages.browser;
  Json list = Json::array();
  for (std::size_t i = 0; i < tabs.tabs.size(); ++i)
    list.push_back(tab_json(tabs, i, cx.app().now()));
  return ctl_success(Json{{"tabs", std::move(list)}});
}

ctl::HandlerOutcome serve_browser(KorvoView& v, const ctl::cmd::BrowserClose& c, Slot slot,
                                  korvo_ui::Context& cx) {
  auto i = browser_agent_tab(v, c.tab, cx.app().now());
  if (!i) return ctl_failure(i.error());
  browser::BrowserTabs& tabs = v.pages.browser;
  // Typing and focus in the address bar belong to the active tab, so closing a tab in the
  // background leaves them alone.
  if (*i == tabs.active_index()) {
    tabs.editing_address = false;
    tabs.chrome_focused = false;
  }
  browser_close_tab(v, *i, cx);
  cx.notify();
  // The reply is the list after closing, so the agent sees the new numbers of the tabs behind the
  // closed one.
  return serve_browser(v, ctl::cmd::BrowserTabs{}, std::move(slot), cx);
}

ctl::HandlerOutcome serve_browser(KorvoView& v, const ctl::cmd::BrowserFocus& c, Slot slot,
                                  korvo_ui::Context& cx) {
  // The Browser is shown even if the tab is then refused.
  reveal_browser(v, cx);
  auto i = browser_hold_tab(v, c.tab, cx);
  if (!i) return ctl_failure(i.error());
  activate_for_agent(v, *i, cx);
  const browser::BrowserTab& tab = v.pages.browser.tabs[*i];
  // An empty tab has nothing to load, and neither has one with a finished page, so both are
  // answered at once. A waiting URL or a running load makes the reply wait. `inspect` is read only
  // when there is a view.
  const bool settled = !tab.url && (!tab.view || !tab.inspect->is_loading());
  return browser_reply_when_loaded(v, !settled, std::move(slot), cx.app().now());
}

ctl::HandlerOutcome serve_browser(KorvoView& v, const ctl::cmd::BrowserViewport& c, Slot,
                                  korvo_ui::Context& cx) {
  std::expected<std::size_t, std::string> i;
  std::optional<browser::Viewport> shape;
  if (c.shape) {
    // A shape that does not parse fails before the tab is claimed. Asking for the viewport without
    // a shape goes through browser_agent_tab instead, which checks access but does not claim.
    auto parsed = browser::Viewport::parse(*c.shape);
    if (!parsed) return ctl_failure(parsed.error());
    shape = *parsed;
    i = browser_hold_tab(v, c.tab, cx);
  } else {
    i = browser_agent_tab(v, c.tab, cx.app().now());
  }
  if (!i) return ctl_failure(i.error());
  browser::BrowserTab& tab = v.pages.browser.tabs[*i];
  if (shape) {
    tab.viewport = *shape;
    cx.notify();
  }
  const browser::Viewport& vp = tab.viewport;
  const browser::StageSize area = *v.pages.browser.stage_size;
  Json j = Json::object();
  j["tab"] = *i + 1;
  j["viewport"] = vp.name();
  // While the stage has no size, width and height are left out of the reply.
  if (area.width > 0 && area.height > 0) {
    switch (vp.kind) {
      case browser::Viewport::Kind::Responsive:
        j["width"] = static_cast<std::uint32_t>(area.width);
        j["height"] = static_cast<std::uint32_t>(area.height);
        break;
      case browser::Viewport::Kind::Custom:
        j["width"] = vp.width;
        j["height"] = vp.height;
        break;
      default:
        j["width"] = vp.preset_width();
        j["height"] = vp.preset_height();
    }
  }
  const double scale = vp.fit_scale(area.width, area.height);
  // JSON has no number for infinity or NaN, so such a scale is sent as null.
  j["scale"] = std::isfinite(scale) ? Json(scale) : Json(nullptr);
  return ctl_success(std::move(j));
}

ctl::HandlerOutcome serve_browser(KorvoView& v, const ctl::cmd::BrowserPage& c, Slot slot,
                                  korvo_ui::Context& cx) {
  auto i = browser_hold_tab(v, c.tab, cx);
  if (!i) return ctl_failure(i.error());
  browser::BrowserTab& tab = v.pages.browser.tabs[*i];
  // Comes before the check for a view, so an operation that read_capture can answer works on a tab
  // without one.
  if (auto read = tab.inspect->read_capture(c.op)) return *read;
  const std::size_t n = *i + 1;
  if (!tab.view) {
    return ctl_failure(fmt::format("Browser tab {} is {}; `browser focus {}` builds it", n,
                                   tab.url ? "still opening" : "empty", n));
  }
  if (std::holds_alternative<ctl::op::Back>(c.op) ||
      std::holds_alternative<ctl::op::Forward>(c.op)) {
    tab.view->run_script(std::holds_alternative<ctl::op::Back>(c.op) ? "history.back()"
                                                                     : "history.forward()");
    // Replies as soon as the script is handed over, so the URL and title may still be those of the
    // page being left.
    return ctl_success(tab_json(v.pages.browser, *i, cx.app().now()));
  }
  if (std::holds_alternative<ctl::op::Reload>(c.op)) {
    // The wait is registered before the reload starts; the other way round, a load that ended
    // quickly could be missed and the slot left unanswered.
    tab.inspect->wait_for_load(std::move(slot), static_cast<std::uint32_t>(n));
    web_view_host_of(v).reload(tab);
    return std::nullopt;
  }
  // The remaining operations take the slot with them, and the reply comes through it once the call
  // has a result.
  web_view_host_of(v).start_page_call(tab, c.op, std::move(slot));
  return std::nullopt;
}

}  // namespace korvo::gui
