// korvo/gui/browser_web/page_test_support.h — what the real web views' X checks share: running a
// script in a view's page and waiting for its value. Compiled once per probe program
// (page_test_support.cpp), so that the checks do not compile its waits and callbacks.
//   EXPECT_EQ(testing::js(web, "document.title").toString(), "Events");
#pragma once

#include <QtCore/QString>
#include <QtCore/QVariant>

namespace korvo::gui::browser_web {
class TabWebView;
}  // namespace korvo::gui::browser_web

namespace korvo::gui::browser_web::testing {

// A page answers in well under this, also on a loaded machine with the engine starting.
inline constexpr int kPageWaitMs = 60000;

// The script's value in the view's page; an invalid value (and a test failure) when the page did
// not answer in time.
QVariant js(TabWebView& web, const QString& script);

}  // namespace korvo::gui::browser_web::testing
