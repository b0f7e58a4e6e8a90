/*
 * Appends what each call was given to public vectors, in call order, and does nothing on the
 * desktop itself. Panel callbacks are moved into the record and not run here, so a choice happens
 * only when the test calls one.
 */
#include "korvo/gui/window/testing/recording_desktop_test_support.h"

namespace korvo::gui::testing {

RecordingDesktop::~RecordingDesktop() = default;
void RecordingDesktop::write_clipboard(const std::string& text) { clipboard.push_back(text); }
// Reads come from the list the test fills, not from recorded writes: text just written is not read
// back.
std::vector<ClipboardItem> RecordingDesktop::read_clipboard() { return clipboard_items; }
void RecordingDesktop::open_url(const std::string& url) { urls.push_back(url); }
void RecordingDesktop::play_cue(CueKind cue, CueStyle style) { cues.emplace_back(cue, style); }
void RecordingDesktop::choose_save_path(const std::filesystem::path& folder,
                                        const std::string& suggested_name,
                                        std::function<void(std::filesystem::path)> on_chosen) {
  save_panels.push_back({folder, suggested_name, std::move(on_chosen)});
}
void RecordingDesktop::choose_upload_paths(
    std::function<void(std::vector<std::filesystem::path>)> on_chosen) {
  upload_panels.push_back(std::move(on_chosen));
}

}  // namespace korvo::gui::testing
