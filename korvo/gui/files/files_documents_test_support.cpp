/*
 * Runs the real document code of a Files window against a temporary folder. SetUp points the
 * scripted tree at that folder and sets the sidebar's widths; put then writes files into it, and
 * open, type, save and key act on the view as a person would. Workers' answers reach the tab while
 * the window drains, so open and wait_toast drain until their condition holds.
 */
#include "korvo/gui/files/files_documents_test_support.h"

#include <algorithm>
#include <filesystem>
#include <variant>
#include <vector>

#include "korvo/gui/files/files_documents.h"
#include "korvo/gui/files/files_tab_state.h"
#include "korvo/gui/files/files_window_state.h"
#include "korvo/gui/layout_springs.h"
#include "korvo/gui/text_input/text_input.h"
#include "korvo/gui/window/root/key_routing.h"
#include "korvo/gui/window/testing/recording_ports_test_support.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo_ui/handles.h"
#include "testing/temp_dir.h"

namespace korvo::gui::testing {
namespace {

namespace fs = std::filesystem;

// The documents' own neighbours, not the recording ones.
void real_neighbours(AppPorts& ports) {
  ports.files_neighbours = AppPorts::inert().files_neighbours;
}

}  // namespace

FilesDocs::FilesDocs() : w(real_neighbours) {}

FilesDocs::~FilesDocs() = default;

void FilesDocs::SetUp() {
  // canonical() resolves symbolic links in the temporary path, so the paths put() builds from
  // root_ contain none. It throws when the folder does not exist.
  root_ = fs::canonical(dir_.path()).string();
  w.script->set_tree_under(root_);
  w.act([](KorvoView& v, korvo_ui::Context&) {
    v.layout_motion.window_width = 2000;
    v.layout_motion.expanded_width = 1500;
  });
}

std::string FilesDocs::put(const std::string& name, const std::string& bytes) {
  korvo_testing::write_file(fs::path(root_) / name, bytes);
  return root_ + "/" + name;
}

// The pointer leads into the tab's own optional: fetch it again after a step that may close or
// replace the document.
files::OpenDoc* FilesDocs::doc() { return w.tab().doc ? &*w.tab().doc : nullptr; }

bool FilesDocs::open(const std::string& path) {
  w.act([&](KorvoView& v, korvo_ui::Context& cx) { files::files_show_doc(v, cx, path); });
  // A failed load also ends the wait with true, since its content is no longer DocLoading.
  return w.drain_until([](FilesWindow& w) {
    return w.tab().doc && !std::holds_alternative<files::DocLoading>(w.tab().doc->content);
  });
}

std::string FilesDocs::editor_text() {
  return w.view->pages.get<files::FilesWindow>().editor->shared_text->text();
}

void FilesDocs::type(const std::string& text) {
  w.view->pages.get<files::FilesWindow>().editor.update(
      [&](text_input::TextInput& t, korvo_ui::Context& cx) { t.set_text(text, cx); });
}

// True means that a save worker was started, not that the file is written.
bool FilesDocs::save() {
  return w.act([](KorvoView& v, korvo_ui::Context& cx) { return files::files_save(v, cx); });
}

bool FilesDocs::has_toast(const std::string& text) {
  const std::vector<std::string> all = w.toasts();
  return std::find(all.begin(), all.end(), text) != all.end();
}

bool FilesDocs::wait_toast(const std::string& text) {
  return w.drain_until([&](FilesWindow&) { return has_toast(text); });
}

void FilesDocs::key(const std::string& name) {
  w.act([&](KorvoView& v, korvo_ui::Context& cx) {
    korvo_ui::KeyDownEvent e;
    e.keystroke.key = name;
    korvo_ui::EventContext ecx(v.window, korvo_ui::DispatchPhase::Bubble);
    on_key_down(v, e, ecx, cx);
  });
}

// Call it only while a document is open.
void FilesDocs::stamp_due() { doc()->last_stamp_check.reset(); }

}  // namespace korvo::gui::testing
