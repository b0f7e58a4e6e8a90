// korvo/gui/settings/relay_secret_test.cpp — the relay's API secret in its masked field: never
// copied or cut onto the clipboard, never in the window's debug tree or the log, and stored as
// the connector reads it.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <QtGui/QClipboard>
#include <QtGui/QGuiApplication>

#include "korvo/gui/settings/settings_actions.h"
#include "korvo/gui/settings/settings_page_test_support.h"
#include "korvo/gui/settings/settings_window_state.h"
#include "korvo/gui/text_input/field_test_support.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "testing/captured_log.h"
#include "testing/shell_output.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

using testing::SettingsPageWindow;
namespace fs = std::filesystem;

// The secret is typed into a field of its own: drawn as one "*" per byte, never copied, and
// neither the window's debug tree nor a trace-level log ever holds it.
TEST(RelaySettings, TheSecretStaysOutOfTheClipboardTheDebugTreeAndTheLog) {
  korvo_testing::TempDir dir;
  korvo_testing::CapturedLog log(spdlog::level::trace);
  const std::string secret = "pr0ject-s3cret";
  text_input::FieldWindow field;
  field.field->masked = true;
  const fs::path tree = dir.path() / "tree.jsonl";
  field.t.window().set_debug_tree_path(tree.string());
  field.field.update(
      [&](text_input::TextInput& t, korvo_ui::Context& cx) { t.set_text(secret, cx); });
  field.focus();
  QGuiApplication::clipboard()->setText("kept");
  field.handle("ctrl-a");
  field.handle("ctrl-c");
  field.handle("ctrl-x");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "kept");
  EXPECT_EQ(field.text(), "") << "cut deletes without copying";
  field.field.update(
      [&](text_input::TextInput& t, korvo_ui::Context& cx) { t.set_text(secret, cx); });
  field.t.draw();
  field.t.window().set_debug_tree_path("");
  const std::string dump = korvo_testing::shell_output("cat " + tree.string());
  EXPECT_FALSE(dump.empty()) << "frames were written";
  EXPECT_EQ(dump.find(secret), std::string::npos);

  SettingsPageWindow s;
  s.edit(settings_page::RelayField::Secret);
  s.type(s.w.view->pages.get<settings_page::SettingsWindow>().relay_secret, secret);
  s.act(settings_page::save_relay_urls);
  s.edit(settings_page::RelayField::Secret);
  s.w.redraw();
  EXPECT_EQ(s.jq(".relay.secret"), "\"" + secret + "\"") << "stored, as the connector reads it";
  EXPECT_EQ(log.count(secret), 0u);
}

}  // namespace
}  // namespace korvo::gui
