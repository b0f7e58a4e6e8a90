// korvo/gui/mermaid/web/page_script_test.cpp — what the diagram page is handed: the source as a
// JSON string of printable ASCII that no script or markup can break out of, and settings that
// lock the security level and the look.
#include "korvo/gui/mermaid/web/page_script.h"

#include <gtest/gtest.h>

#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QJsonArray>

namespace korvo::gui::mermaid {
namespace {

// Each case is checked in both directions: first the exact literal, then the text Qt reads back
// from it. An escape that keeps to ASCII but alters the source therefore fails too.
TEST(PageScript, SourceIsAnAsciiJsonStringThatReadsBackTheSame) {
  const struct {
    const char* name;
    std::string source;
    std::string json;
  } kCases[] = {
      {"plain", "graph TD; A-->B", "\"graph TD; A--\\u003eB\""},
      {"quotes and script", "\");</script><img src=x onerror=alert(1)>//",
       "\"\\u0022);\\u003c\\u002fscript\\u003e\\u003cimg src=x onerror=alert(1)\\u003e\\u002f\\u002f\""},
      {"line separators and non-ASCII", "a\u2028b\xC3\xA9\n", "\"a\\u2028b\\u00e9\\u000a\""},
      {"astral as surrogates", "\xF0\x9F\x98\x80", "\"\\ud83d\\ude00\""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const std::string json = json_ascii_string(c.source);
    EXPECT_EQ(json, c.json);
    // Catches control characters, DEL and bytes of 0x80 and up, whether char is signed or not.
    for (const char ch : json) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f);
    // The literal is wrapped in an array because a QJsonDocument holds an array or an object at
    // its top level, not a bare string.
    const auto back = QJsonDocument::fromJson(QByteArray::fromStdString("[" + json + "]"));
    EXPECT_EQ(back.array().at(0).toString().toStdString(), c.source);
  }
}

TEST(PageScript, SettingsAreStrictAndLockedAgainstTheDiagramsOwnInit) {
  DiagramTheme theme;
  theme.font_tenths = 135;
  theme.palette[0] = {0x10, 0x20, 0x30, 0xff};
  theme.palette[6] = {0xff, 0xff, 0xff, 0x80};  // a translucent border, flattened on background
  const QJsonObject config =
      QJsonDocument::fromJson(QByteArray::fromStdString(renderer_config(theme))).object();
  EXPECT_EQ(config["securityLevel"].toString(), "strict");
  EXPECT_EQ(config["theme"].toString(), "base");
  EXPECT_EQ(config["fontFamily"].toString(), "Arial");
  EXPECT_EQ(config["fontSize"].toDouble(), 13.5);
  // The default of true makes a missing or non-boolean key fail, instead of passing as false.
  EXPECT_FALSE(config["htmlLabels"].toBool(true));
  EXPECT_FALSE(config["flowchart"].toObject()["htmlLabels"].toBool(true));
  EXPECT_EQ(config["themeCSS"].toString(), "* { filter: none !important; }");
  const QJsonObject vars = config["themeVariables"].toObject();
  EXPECT_EQ(vars["background"].toString(), "#102030");
  // Alpha 0x80 is 128, so each channel is (255 * 128 + background * 127 + 127) / 255: 0x10 gives
  // 136 (0x88), 0x20 gives 144 (0x90) and 0x30 gives 152 (0x98).
  EXPECT_EQ(vars["primaryBorderColor"].toString(), "#889098");
  QStringList secure;
  for (const auto& v : config["secure"].toArray()) secure << v.toString();
  for (const char* key : {"securityLevel", "theme", "themeVariables", "fontFamily", "fontSize",
                          "htmlLabels", "flowchart", "secure"}) {
    EXPECT_TRUE(secure.contains(key)) << key;
  }
  // Only the start of the call is compared, up to the brace that opens the settings.
  EXPECT_TRUE(draw_call(7, "x", theme).startsWith("korvoDraw(7, \"x\", {"));
}

}  // namespace
}  // namespace korvo::gui::mermaid
