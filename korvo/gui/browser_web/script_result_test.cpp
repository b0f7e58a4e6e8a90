/*
 * Runs one table of values through json_text and script_did_not_run, pinning both the compact JSON
 * text and the verdict, so that falsy or empty results still count as a script that ran.
 */
#include "korvo/gui/browser_web/script_result.h"

#include <gtest/gtest.h>
#include <QtCore/QVariantList>
#include <QtCore/QVariantMap>

namespace korvo::gui::browser_web {
namespace {

TEST(ScriptResult, OnlyAMissingResultMeansTheScriptDidNotRun) {
  const struct {
    const char* what;
    QVariant value;
    std::string json;
    // Kept apart from `json` because the text cannot decide it: an invalid QVariant and a QSize
    // both read as null, yet only the invalid one did not run.
    bool did_not_run;
  } kCases[] = {
      {"no result", QVariant(), "null", true},
      {"started", QVariant(QString("started")), "\"started\"", false},
      {"a number", QVariant(3.5), "3.5", false},
      {"false", QVariant(false), "false", false},
      {"an object", QVariant(QVariantMap{{"a", 1}}), "{\"a\":1}", false},
      {"a list", QVariant(QVariantList{1, "b"}), "[1,\"b\"]", false},
      // A DOM node arrives as an empty map; a value with no JSON form reads as null.
      {"a node", QVariant(QVariantMap{}), "{}", false},
      {"no JSON form", QVariant::fromValue(QSize(1, 2)), "null", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(json_text(c.value), c.json);
    EXPECT_EQ(script_did_not_run(c.value), c.did_not_run);
  }
}

}  // namespace
}  // namespace korvo::gui::browser_web
