// korvo/gui/files/open_doc.h — the Files tab's open document: its text (or picture, or why it
// could not be read), the editor session over it, the git index copy its change marks compare
// with, and the stamps and counters that order the workers' answers about it. No Qt: the
// picture and the editor's scroll handle are held through pointers the window fills.
//   OpenDoc doc{.path = "/w/a.txt", .machine = Machine{}};
//   if (auto* text = doc.text()) text->set_text(edited, renderer);
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include "korvo/gui/line_diff.h"
#include "korvo/gui/text_input/text_selection.h"

namespace korvo_ui {
class ScrollHandle;
}

namespace korvo::gui::files {

using DocClock = std::chrono::steady_clock;

// A machine a folder lives on: this computer (an empty name) or a remote machine.
struct Machine {
  std::string remote{};
  // The window's endpoint: none is this computer.
  static Machine of(const std::optional<std::string>& endpoint) {
    return {endpoint.value_or(std::string())};
  }
  bool local() const { return remote.empty(); }
  // The window's form again: none for this computer.
  std::optional<std::string> endpoint() const {
    return local() ? std::nullopt : std::optional(remote);
  }
  friend bool operator==(const Machine&, const Machine&) = default;
};

// What the Markdown view makes of a text (its blocks and the rows drawn from them). The Markdown
// view defines it and hands the tab a renderer; without one a document has no rendering.
struct RenderedMarkdown;
using MarkdownRenderer =
    std::function<std::shared_ptr<const RenderedMarkdown>(std::string_view text, bool mdx)>;

struct DocText {
  std::string text{};
  bool cut = false;       // the reader stopped at its 2 MiB limit
  bool replaced = false;  // bytes that were not UTF-8 became U+FFFD: the text may not be written
  bool mdx = false;
  bool markdown = false;  // the path is Markdown: only then is the text rendered
  std::shared_ptr<const RenderedMarkdown> rendered{};
  // The pointer's selection over the rendered blocks: {block, span} keys and byte offsets into
  // the blocks' span texts, so markdown::plain_text copies it.
  text_input::TextSelection selection{};
  std::optional<line_diff::LineChanges> diff{};  // against the index copy; none when stale
  bool rows_stale = false;                       // the Markdown rows must be built again

  // A loaded text for `path`; a Markdown path's text is rendered through `render` (when given).
  static DocText make(std::string text, bool cut, bool replaced, std::string_view path,
                      const MarkdownRenderer& render);
  // The edited text replaces the old one: a Markdown document renders it again, and the diff
  // and the rows' state are dropped. Other documents are never rendered.
  void set_text(std::string new_text, const MarkdownRenderer& render);
};

struct DocLoading {};
struct DocFailed {
  std::string message{};
};
// The preview's picture (korvo/gui/files/preview_image.h).
struct DocImage;
using DocContent = std::variant<DocLoading, DocText, std::shared_ptr<const DocImage>, DocFailed>;

enum class ViewMode : std::uint8_t { SourceOnly, Preview, SideBySide };

struct Viewing {};
struct Editing {
  std::optional<std::size_t> caret{};  // the caret offset last brought into view
  std::string saved_text{};            // as last loaded or saved
  std::shared_ptr<korvo_ui::ScrollHandle> scroll{};
};
using EditState = std::variant<Viewing, Editing>;

// The editor's place kept across a reload of the same file.
struct KeptEditor {
  std::shared_ptr<korvo_ui::ScrollHandle> scroll{};
  std::size_t caret = 0;
  ViewMode mode = ViewMode::SourceOnly;
};

struct OpenDoc {
  std::string path{};
  // The machine the document was read from: saves, stamp checks, reloads and the index copy go
  // there even after the window moved to another machine.
  Machine machine{};
  DocContent content = DocLoading{};
  EditState edit = Viewing{};
  std::optional<std::string> index_copy{};
  // The change fingerprint whose index copy was last asked for: unset before the first request,
  // then none (no change entry) or the fingerprint.
  std::optional<std::optional<std::string>> index_key{};
  std::optional<KeptEditor> kept_editor{};
  std::optional<std::string> disk_stamp{};   // when loaded or last saved
  std::optional<std::string> newer_stamp{};  // a different stamp seen while the text was edited
  bool saving = false;
  ViewMode mode = ViewMode::SourceOnly;
  std::optional<DocClock::time_point> last_stamp_check{};
  std::uint32_t revision = 0;  // up when a save starts and when a save or load is applied
  bool stamp_check_running = false;
  std::uint32_t generation = 0;  // the load that made it
  bool svg_source = false;

  DocText* text() { return std::get_if<DocText>(&content); }
  const DocText* text() const { return std::get_if<DocText>(&content); }
  Editing* session() { return std::get_if<Editing>(&edit); }
  const Editing* session() const { return std::get_if<Editing>(&edit); }
};

// The editor takes no texts longer than this.
inline constexpr std::size_t kEditableLimit = 1024 * 1024;
// Whether the editor takes the text: whole (not cut short), at most kEditableLimit bytes, and
// UTF-8 as it was read.
bool editable(const DocText& text);

}  // namespace korvo::gui::files
