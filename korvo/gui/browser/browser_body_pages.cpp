/*
 * Puts a fresh recording web view into an existing tab; the tab and the caller share it, so a test
 * can read the recorded calls afterwards.
 */
#include "korvo/gui/browser/browser_body_pages.h"

#include <utility>

#include "korvo/gui/browser/browser_tabs.h"
#include "korvo/gui/browser/browser_test_support.h"

namespace korvo::gui::testing {

std::shared_ptr<browser::testing::RecordingWebView> give_recording_page(
    browser::BrowserTabs& tabs, std::size_t i, std::string location) {
  auto page = std::make_shared<browser::testing::RecordingWebView>();
  tabs.tabs[i].view = page;
  tabs.tabs[i].location = std::move(location);
  return page;
}

}  // namespace korvo::gui::testing
