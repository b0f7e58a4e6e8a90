// The document view's decisions: header buttons by state, body cases, layout flags by width.
#include "korvo/gui/files/doc_view_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvo::gui::files {
namespace {

// Builds a document that is being viewed: the text is loaded but no edit session exists. The
// path's extension decides whether it counts as Markdown, and the content is plain filler of the
// wanted size.
OpenDoc text_doc(std::string path, std::size_t bytes = 10, bool cut = false) {
  OpenDoc d;
  d.path = std::move(path);
  DocText t;
  t.text.assign(bytes, 'a');
  t.cut = cut;
  d.content = std::move(t);
  return d;
}

// A default Editing is enough for session() to be non-null, which is what the flags ask about; the
// mode then tells editing from a paused Preview.
OpenDoc editing(OpenDoc d, ViewMode mode) {
  d.edit = Editing{};
  d.mode = mode;
  return d;
}

// "id=tooltip*" per button, * when active.
std::string shown(const OpenDoc& d, bool dirty, HeaderContext cx = {}) {
  std::string out;
  // Room for the split is passed as true throughout, which does not affect the buttons, as they
  // read the mode and not the shown flag.
  for (const HeaderButton& b : header_buttons(d, doc_flags(d, dirty, true), cx)) {
    if (!out.empty()) out += " | ";
    // Strips the shared id prefix, so "korvo-files-doc-edit" appears as "edit". An id shorter than
    // the prefix would make substr throw.
    out += std::string(b.id.substr(std::string_view("korvo-files-doc-").size())) + "=" + b.tooltip +
           (b.active ? "*" : "");
  }
  return out;
}

TEST(DocHeader, ButtonsByState) {
  struct Case {
    const char* name;
    OpenDoc doc;
    bool dirty;
    HeaderContext cx;
    std::string want;
  };
  // The reload button appears in each state, so its text is shared.
  const std::string reload = "reload=Reload (Ctrl+Shift+R)";
  // Each expected string lists the whole header, so a missing, extra or reordered button fails as
  // well as a wrong tooltip. The paused Markdown case keeps Revert and Save because the session
  // still exists, while its close button already reads "Close" and not "Stop editing".
  const std::vector<Case> cases{
      {"markdown first opened",
       text_doc("/w/a.md"),
       false,
       {},
       "edit=Edit | split=Side by side | " + reload +
           " | close=Back to the file tree (Ctrl+Shift+W)"},
      {"markdown edited, one character typed",
       editing(text_doc("/w/a.md"), ViewMode::SourceOnly),
       true,
       {},
       "edit=Preview* | split=Side by side | revert=Revert changes | save=Save (Ctrl+Shift+S)* | " +
           reload + " | close=Stop editing (Ctrl+Shift+W)"},
      {"markdown side by side, wide",
       editing(text_doc("/w/a.md"), ViewMode::SideBySide),
       false,
       {.wide_layout = true},
       "tree=Hide the file tree* | edit=Preview* | split=Source only* | " + reload +
           " | close=Stop editing (Ctrl+Shift+W)"},
      {"markdown paused in preview keeps its edits",
       editing(text_doc("/w/a.md"), ViewMode::Preview),
       true,
       {.wide_layout = true, .tree_hidden = true},
       "tree=Show the file tree | edit=Edit | split=Side by side | revert=Revert changes | "
       "save=Save (Ctrl+Shift+S)* | " +
           reload + " | close=Close (Ctrl+Shift+W)"},
      {"plain text edited reads read-only",
       editing(text_doc("/w/a.rs"), ViewMode::SourceOnly),
       false,
       {},
       "edit=Read-only* | " + reload + " | close=Stop editing (Ctrl+Shift+W)"},
      {"plain text viewing offers no edit",
       text_doc("/w/a.rs"),
       false,
       {},
       reload + " | close=Back to the file tree (Ctrl+Shift+W)"},
      {"exactly the limit is editable",
       text_doc("/w/a.md", kEditableLimit),
       false,
       {},
       "edit=Edit | split=Side by side | " + reload +
           " | close=Back to the file tree (Ctrl+Shift+W)"},
      {"one byte over is not",
       text_doc("/w/a.md", kEditableLimit + 1),
       false,
       {},
       reload + " | close=Back to the file tree (Ctrl+Shift+W)"},
      {"a cut text is not",
       text_doc("/w/a.md", 10, true),
       false,
       {},
       reload + " | close=Back to the file tree (Ctrl+Shift+W)"},
      {"svg as source, edited",
       editing(
           [] {
             OpenDoc d = text_doc("/w/a.svg");
             // The path alone does not make it a source view; this flag does. An SVG is not
             // Markdown and is open in the editor here, so no edit button is expected.
             d.svg_source = true;
             return d;
           }(),
           ViewMode::SourceOnly),
       false,
       {.svg = true},
       "svg-source=Show the image* | " + reload + " | close=Stop editing (Ctrl+Shift+W)"},
      {"svg as source, paused",
       editing(
           [] {
             OpenDoc d = text_doc("/w/a.svg");
             // Same document as before but in Preview: now the edit button is the way back to the
             // editor, and closing no longer means to stop editing.
             d.svg_source = true;
             return d;
           }(),
           ViewMode::Preview),
       false,
       {.svg = true},
       "svg-source=Show the image* | edit=Edit | " + reload +
           " | close=Back to the file tree (Ctrl+Shift+W)"},
      {"svg as image",
       [] {
         OpenDoc d;
         d.path = "/w/a.svg";
         // A null picture is enough, since the code asks which kind of content is held and never
         // looks at the picture.
         d.content = std::shared_ptr<const DocImage>();
         return d;
       }(),
       false,
       {.svg = true},
       "svg-source=Show the source | " + reload + " | close=Back to the file tree (Ctrl+Shift+W)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(shown(c.doc, c.dirty, c.cx), c.want);
  }
}

TEST(DocHeader, DirtyCountsOnlyWhileEditing) {
  // The caller's dirty value is true in both checks. Without a session it is ignored, and a
  // session paused in Preview still counts, so unsaved edits stay on offer.
  EXPECT_FALSE(doc_flags(text_doc("/w/a.md"), true, true).dirty);
  EXPECT_TRUE(doc_flags(editing(text_doc("/w/a.md"), ViewMode::Preview), true, true).dirty);
}

TEST(DocBodyCase, FirstMatchingRow) {
  struct Case {
    const char* name;
    OpenDoc doc;
    bool room;
    DocBody want;
  };
  // Content is left unset on purpose: a new OpenDoc counts as loading. Its Markdown path also
  // shows that the name alone does not lead to the review while there is no text.
  OpenDoc loading;
  loading.path = "/w/a.md";
  OpenDoc failed;
  failed.path = "/w/a.txt";
  failed.content = DocFailed{"boom"};
  OpenDoc image;
  image.path = "/w/a.png";
  image.content = std::shared_ptr<const DocImage>();
  // The pairs sit on the borders between cases. Side by side without room falls back to the editor
  // because the mode still counts as editing the source. A plain text of exactly kEditableLimit
  // bytes waits for its editor, and one byte more is too large. The cut text has just 10 bytes and
  // is still refused, since part of it is absent.
  const std::vector<Case> cases{
      {"side by side with room", editing(text_doc("/w/a.md"), ViewMode::SideBySide), true,
       DocBody::SideBySide},
      {"side by side without room shows the editor alone",
       editing(text_doc("/w/a.md"), ViewMode::SideBySide), false, DocBody::Editor},
      {"markdown source", editing(text_doc("/w/a.md"), ViewMode::SourceOnly), true,
       DocBody::Editor},
      {"markdown preview while editing", editing(text_doc("/w/a.md"), ViewMode::Preview), true,
       DocBody::MarkdownReview},
      {"plain preview is the read-only editor", editing(text_doc("/w/a.rs"), ViewMode::Preview),
       true, DocBody::ReadOnlyEditor},
      {"loading", loading, true, DocBody::Loading},
      {"markdown viewed", text_doc("/w/a.md"), true, DocBody::MarkdownReview},
      {"large markdown still previews", text_doc("/w/a.md", kEditableLimit + 1), true,
       DocBody::MarkdownReview},
      {"plain text before its editor", text_doc("/w/a.rs", kEditableLimit), true,
       DocBody::WaitingForEditor},
      {"plain text too large", text_doc("/w/a.rs", kEditableLimit + 1), true, DocBody::TooLarge},
      {"plain text cut", text_doc("/w/a.rs", 10, true), true, DocBody::TooLarge},
      {"image", image, true, DocBody::Image},
      {"failed", failed, true, DocBody::Failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Dirty is passed as false throughout because the body does not depend on it.
    EXPECT_EQ(doc_body(c.doc, doc_flags(c.doc, false, c.room)), c.want);
  }
}

TEST(DocLayout, FlagsByWidthAtFontThirteen) {
  struct Case {
    float width;
    bool tree_hidden;
    bool wide;
    bool room;
  };
  // At size 13 the tree takes 240 px and the split needs 600. So 839 leaves 599 and fails, while
  // 840 just fits; with the tree hidden the border is 600 itself. At 639 no tree column is shown
  // and the full width counts, but at 640 the column appears and leaves 400, so one more pixel
  // takes the split's room away.
  const std::vector<Case> cases{
      {839, false, true, false}, {840, false, true, true},  {600, true, false, true},
      {599, true, false, false}, {639, false, false, true}, {640, false, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << (c.tree_hidden ? " hidden" : " beside"));
    const DocLayoutFlags f = doc_layout_flags(c.width, 13, c.tree_hidden, true);
    EXPECT_EQ(f.wide_layout, c.wide);
    EXPECT_EQ(f.room_for_split, c.room);
  }
  // A wide sidebar without a document has no column to place beside one, whatever its width.
  EXPECT_FALSE(doc_layout_flags(2000, 13, false, false).wide_layout) << "no document";
  // At size 26 the lengths double: the tree takes 480 of the 1000 px and leaves 520, where the
  // split needs 1200.
  EXPECT_FALSE(doc_layout_flags(1000, 26, false, true).room_for_split) << "sizes follow f";
}

}  // namespace
}  // namespace korvo::gui::files
