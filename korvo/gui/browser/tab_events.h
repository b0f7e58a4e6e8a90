// korvo/gui/browser/tab_events.h — what a tab's page reports to the window: addresses, finished
// loads, titles and requests for a new window, queued by the web view's handlers and taken by
// the window's tick. The queue is shared with those handlers, which may outlive the tab.
//   push_tab_event(*queue, TabEvent{tab_event::Title{"Docs"}});
//   for (TabEvent& e : queue->take()) apply(e);
#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace korvo::gui::browser {

namespace tab_event {
struct Url {
  std::string address;  // as the web view reports it, at the start and finish of a load
  friend bool operator==(const Url&, const Url&) = default;
};
struct Loaded {
  friend bool operator==(const Loaded&, const Loaded&) = default;
};
struct Title {
  std::string title;
  friend bool operator==(const Title&, const Title&) = default;
};
struct OpenTab {
  std::string address;  // what the page asked to open in a new window
  friend bool operator==(const OpenTab&, const OpenTab&) = default;
};
}  // namespace tab_event

// The alternative's index is the event's fixed tag.
using TabEvent =
    std::variant<tab_event::Url, tab_event::Loaded, tab_event::Title, tab_event::OpenTab>;

class TabEventQueue {
 public:
  // Any thread.
  void push(TabEvent event) {
    std::scoped_lock lock(mu_);
    events_.push_back(std::move(event));
  }
  // Every event in arrival order, leaving the queue empty.
  std::vector<TabEvent> take() {
    std::scoped_lock lock(mu_);
    return std::exchange(events_, {});
  }
  void clear() { (void)take(); }

 private:
  std::mutex mu_;
  std::vector<TabEvent> events_;  // guarded by mu_
};

inline void push_tab_event(TabEventQueue& queue, TabEvent event) { queue.push(std::move(event)); }

}  // namespace korvo::gui::browser
