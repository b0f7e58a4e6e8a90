// korvo/gui/browser_web/page_test_support.h — what the real web views' X checks share: running a
// script in a view's page and waiting for its value.
//   EXPECT_EQ(testing::js(web, "document.title").toString(), "Events");
#pragma once

#include <gtest/gtest.h>
#include <QtTest/QTest>
#include <QtWebEngineCore/QWebEnginePage>

#include <optional>

#include "korvo/gui/browser_web/tab_web_view.h"

namespace korvo::gui::browser_web::testing {

// A page answers in well under this, also on a loaded machine with the engine starting.
inline constexpr int kPageWaitMs = 60000;

// The script's value in the view's page; an invalid value (and a test failure) when the page did
// not answer in time.
inline QVariant js(TabWebView& web, const QString& script) {
  std::optional<QVariant> got;
  web.page()->runJavaScript(script, [&](const QVariant& v) { got = v; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, kPageWaitMs))
      << script.toStdString();
  return got.value_or(QVariant());
}

}  // namespace korvo::gui::browser_web::testing
