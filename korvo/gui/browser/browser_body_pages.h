// korvo/gui/browser/browser_body_pages.h — puts a recording web view into a browser tab, for the
// Browser body's tests. Kept apart from browser_body_test_support.h so that only the one file
// that builds the view includes the browser's test support and its reply channel.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

namespace korvo::gui::browser {
struct BrowserTabs;
namespace testing {
class RecordingWebView;
}  // namespace testing
}  // namespace korvo::gui::browser

namespace korvo::gui::testing {

// Tab `i` of `tabs` with a new recording web view, showing `location`.
std::shared_ptr<browser::testing::RecordingWebView> give_recording_page(
    browser::BrowserTabs& tabs, std::size_t i, std::string location);

}  // namespace korvo::gui::testing
