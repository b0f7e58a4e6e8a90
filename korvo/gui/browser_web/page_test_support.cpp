// korvo/gui/browser_web/page_test_support.cpp — running a script in a real web view's page for
// the X checks (page_test_support.h).
#include "korvo/gui/browser_web/page_test_support.h"

#include <gtest/gtest.h>
#include <QtTest/QTest>
#include <QtWebEngineCore/QWebEnginePage>

#include <optional>

#include "korvo/gui/browser_web/tab_web_view.h"

namespace korvo::gui::browser_web::testing {

QVariant js(TabWebView& web, const QString& script) {
  std::optional<QVariant> got;
  web.page()->runJavaScript(script, [&](const QVariant& v) { got = v; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return got.has_value(); }, kPageWaitMs))
      << script.toStdString();
  return got.value_or(QVariant());
}

}  // namespace korvo::gui::browser_web::testing
