// korvo/gui/files/doc_text.cpp — a document's text and what is derived from it.
#include "korvo/gui/files/open_doc.h"

#include "korvo/gui/highlight/language_words.h"

namespace korvo::gui::files {

DocText DocText::make(std::string text, bool cut, bool replaced, std::string_view path,
                      const MarkdownRenderer& render) {
  DocText doc;
  doc.mdx = highlight::is_mdx_path(path);
  doc.markdown = highlight::is_markdown_path(path);
  doc.cut = cut;
  doc.replaced = replaced;
  doc.text = std::move(text);
  if (doc.markdown && render) doc.rendered = render(doc.text, doc.mdx);
  return doc;
}

void DocText::set_text(std::string new_text, const MarkdownRenderer& render) {
  // Only Markdown documents show their rendering: a large source file is never parsed here.
  if (markdown && render) rendered = render(new_text, mdx);
  text = std::move(new_text);
  diff.reset();
  rows_stale = true;
}

bool editable(const DocText& text) {
  return !text.cut && !text.replaced && text.text.size() <= kEditableLimit;
}

}  // namespace korvo::gui::files
