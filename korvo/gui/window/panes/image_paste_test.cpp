/*
 * Checks image pasting at two levels: first the helpers that pick images from clipboard items, map
 * formats and quote paths, then the whole way from a paste or a drop to the text the daemon logs.
 * The second group attaches a window to a fake daemon and reads the logged text back through a
 * real shell. Because storing runs in the background, a test that expects a paste waits for its
 * log line, and one that expects none first ticks the window or waits for the toast.
 */
#include "korvo/gui/window/panes/image_paste.h"

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "korvo/gui/keys/keymap.h"
#include "korvo/gui/window/panes/image_paste_test_support.h"
#include "korvo/gui/window/testing/recording_desktop_test_support.h"
#include "korvo/gui/window/testing/terminal_test_support.h"
#include "korvo/gui/window/view/view_core.h"
#include "korvo_client/discovery.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

namespace paste = korvo_client::paste;
using testing::AttachedRoot;
using testing::AttachFixture;
using testing::has_toast;
using testing::pasted_text;
using testing::shell_words;

// Eight bytes long, which is the count the image data case expects in "png 8 bytes".
const std::vector<std::uint8_t> kPng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

// "file /a/b.png" or "png 8 bytes": PastedImage has no equality of its own.
std::vector<std::string> described(const std::vector<PastedImage>& images) {
  std::vector<std::string> out;
  for (const PastedImage& image : images) {
    if (const auto* file = std::get_if<paste::File>(&image)) {
      out.push_back("file " + file->path.string());
    } else {
      // std::get throws for any other alternative, so a third kind of PastedImage would fail the
      // test here instead of being described as bytes.
      const auto& bytes = std::get<paste::Bytes>(image);
      out.push_back(std::string(paste::extension_of(bytes.kind)) + " " +
                    std::to_string(bytes.data.size()) + " bytes");
    }
  }
  return out;
}

// An empty result covers two situations: there is nothing to paste, or the clipboard's text should
// win. Text beats image data even when the image comes first in the list, while a group of image
// files beats text. A file group with one file that is no image yields nothing at all, even with
// usable image data beside it.
TEST(PasteImage, FirstImageTakesTheFilesOrElseTextOrElseTheImageData) {
  const ClipboardItem png = ClipboardImage{"image/png", kPng};
  const ClipboardItem svg = ClipboardImage{"image/svg+xml", {'<'}};
  const ClipboardItem text = ClipboardText{"hello"};
  // The upper-case ending shows that file extensions are matched without regard to case.
  const ClipboardItem images = ClipboardFiles{{"/a/one.PNG", "/a/two.jpg"}};
  const ClipboardItem mixed = ClipboardFiles{{"/a/one.png", "/a/doc.pdf"}};
  const struct {
    const char* name;
    std::vector<ClipboardItem> items;
    std::vector<std::string> want;
  } kCases[] = {
      {"image files", {text, images}, {"file /a/one.PNG", "file /a/two.jpg"}},
      {"one file not an image", {mixed, png}, {}},
      {"text and an image paste the text", {png, text}, {}},
      {"image data in accepted formats", {svg, png}, {"png 8 bytes"}},
      {"nothing", {}, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(described(first_image(c.items)), c.want);
  }
}

// Formats are matched exactly, unlike file extensions: "IMAGE/PNG" is refused although "image/png"
// is accepted.
TEST(PasteImage, AcceptsTheRasterFormatsOnly) {
  const struct {
    std::string_view format;
    std::optional<paste::ImageKind> kind;
  } kCases[] = {
      {"image/png", paste::ImageKind::Png},
      {"image/jpeg", paste::ImageKind::Jpg},
      {"image/webp", paste::ImageKind::Webp},
      {"image/gif", paste::ImageKind::Gif},
      {"image/bmp", paste::ImageKind::Bmp},
      {"image/tiff", paste::ImageKind::Tiff},
      {"image/svg+xml", std::nullopt},
      {"text/plain", std::nullopt},
      {"IMAGE/PNG", std::nullopt},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(extension_for(c.format), c.kind);
  }
}

TEST(PasteImage, TypedPathsSurviveTheShellAsOneWordEach) {
  // Unquoted, the first name would split into two words, the second would leave a quote open and
  // the third would run a command.
  const std::vector<std::string> paths = {"/tmp/a b.png", "/tmp/it's.png", "/tmp/$(touch x).png",
                                          "/tmp/plain.png"};
  // The trailing space keeps whatever is typed next from sticking to the last path. A name without
  // special characters, such as /tmp/x.png, must stay unquoted, which the exact comparison at the
  // end checks.
  const std::string typed = paste_text(paths);
  ASSERT_EQ(typed.back(), ' ');
  ASSERT_NE(typed[typed.size() - 2], ' ') << "one trailing space";
  EXPECT_EQ(shell_words(typed), paths);
  EXPECT_EQ(paste_text({"/tmp/x.png"}), "/tmp/x.png ");
}

// A window attached to a running fake daemon, plus a scratch folder for files to drop. The root is
// built from the fixture and declared after it, so it is destroyed first.
class PasteIntoPane : public ::testing::Test {
 protected:
  // The order matters: the script must exist before the server starts, and the server must run
  // before the window attaches. If no screen arrives, the fatal assertion keeps the test body from
  // running.
  void SetUp() override {
    f.script(R"({"steps": [{"frame": {}}]})");
    f.start_server("default");
    root.emplace(f);
    ASSERT_TRUE(root->wait_for_screen());
  }
  void run(const std::function<void(KorvoView&, korvo_ui::Context&)>& action) {
    root->view.update(action);
  }
  // Writes a single byte, so a file called a.png holds no real image; the drop tests pass because
  // dropped files are judged by their extension.
  void touch(const std::filesystem::path& path) { std::ofstream(path) << "x"; }

  AttachFixture f;
  std::optional<AttachedRoot> root;  // opened once the daemon serves
  korvo_testing::TempDir dir;
};

TEST_F(PasteIntoPane, AClipboardImageIsStoredAndItsPathTyped) {
  f.desktop->clipboard_items = {ClipboardImage{"image/png", kPng}};
  run([](KorvoView& v, korvo_ui::Context& cx) { paste_clipboard_image(v, cx); });
  // The image is stored on a background executor, so nothing can be read from the log until this
  // line turns up.
  ASSERT_TRUE(root->wait_for_log(" Paste text=", 1));
  const std::string typed = pasted_text(f);
  const auto words = shell_words(typed);
  ASSERT_EQ(words.size(), 1u) << typed;
  // The session's host is this machine, so the typed path can be opened here and its bytes
  // compared with the clipboard's.
  const std::filesystem::path stored = words[0];
  EXPECT_TRUE(stored.is_absolute());
  EXPECT_EQ(stored.parent_path(), korvo_client::discovery::korvo_config_dir() / "paste");
  EXPECT_EQ(stored.extension(), ".png");
  std::ifstream in(stored, std::ios::binary);
  EXPECT_EQ(std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {}), kPng);
  EXPECT_EQ(typed, paste::shell_word(stored.string()) + " ");
  // Pasted text also marks the local echo for an interrupt, so this flag shows that the paste went
  // through that step.
  EXPECT_TRUE(root->view->core.interrupt_predictions);
}

TEST_F(PasteIntoPane, TheShortcutWithTextAndAnImagePastesTheText) {
  f.desktop->clipboard_items = {ClipboardText{"echo hi"}, ClipboardImage{"image/png", kPng}};
  // The real bindings are loaded so that the key press takes the route through the keymap instead
  // of calling the paste function directly.
  for (auto& binding : keys::bind_keys()) f.shell().ui().keymap().add(std::move(binding));
  root->window.draw();
  root->window.key("cmd-v");
  ASSERT_TRUE(root->wait_for_log(" Paste text=", 1));
  // Clipboard text arrives unchanged: no quoting and no trailing space, both of which are added to
  // paths only.
  EXPECT_EQ(pasted_text(f), "echo hi");
}

TEST_F(PasteIntoPane, DroppedFilesTypeTheImagesAndCountTheRest) {
  const std::vector<std::filesystem::path> dropped = {
      dir.path() / "a b.png", dir.path() / "it's $(x).jpg", dir.path() / "notes.pdf"};
  for (const auto& p : dropped) touch(p);
  run([&](KorvoView& v, korvo_ui::Context& cx) { on_terminal_drop(v, dropped, cx); });
  EXPECT_TRUE(has_toast(*root->view, "Pasting the images only: 1 other file(s) skipped"));
  ASSERT_TRUE(root->wait_for_log(" Paste text=", 1));
  // The expected words are the dropped paths themselves: on this host, image files are typed where
  // they lie, not as copies in the paste folder. The order of the drop is kept.
  EXPECT_EQ(shell_words(pasted_text(f)),
            (std::vector<std::string>{dropped[0].string(), dropped[1].string()}));
}

TEST_F(PasteIntoPane, DropsWithoutImagesOrWithoutAProfileTypeNothing) {
  touch(dir.path() / "notes.pdf");
  touch(dir.path() / "a.png");
  run([&](KorvoView& v, korvo_ui::Context& cx) {
    on_terminal_drop(v, {dir.path() / "notes.pdf"}, cx);
  });
  EXPECT_TRUE(has_toast(*root->view, "Only images can be dropped on the terminal"));

  // No profile has this name, so a valid image now fails for want of a host to send it to.
  root->view->endpoint = "unsaved";
  run([&](KorvoView& v, korvo_ui::Context& cx) {
    on_terminal_drop(v, {dir.path() / "a.png"}, cx);
  });
  EXPECT_TRUE(has_toast(*root->view, "This machine has no SSH profile to send images over"));
  // Gives a paste that was wrongly started time to reach the log; without the wait, the empty log
  // would prove nothing.
  root->fixture.tick_for(root->view, std::chrono::milliseconds(100));
  EXPECT_TRUE(f.log_lines_containing(" Paste text=").empty());
}

// The endpoint changes inside the same update that starts the drop, so the result can only be
// handled after the switch. The toast marks the moment the result was turned away, which makes the
// log check after it meaningful.
TEST_F(PasteIntoPane, AWindowThatSwitchedMachinesTypesNothing) {
  touch(dir.path() / "a.png");
  run([&](KorvoView& v, korvo_ui::Context& cx) {
    on_terminal_drop(v, {dir.path() / "a.png"}, cx);
    v.endpoint = "elsewhere";  // before the worker's result comes back
  });
  ASSERT_TRUE(root->fixture.tick_until(root->view, [](const KorvoView& v) {
    return has_toast(v, "The window switched machines before the image arrived. Paste it again.");
  }));
  EXPECT_TRUE(f.log_lines_containing(" Paste text=").empty());
}

}  // namespace
}  // namespace korvo::gui
