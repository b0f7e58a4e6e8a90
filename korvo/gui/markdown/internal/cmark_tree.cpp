/*
 * Parses markdown with cmark-gfm and copies the resulting C tree into MdNode values. The
 * extensions are registered once, attached to a new parser by name, and the text is fed in one
 * piece. The converter then walks the tree from the document node: for each node it works out the
 * position, fills in the kind and its fields, and converts the children one level deeper. At the
 * depth budget the recursion stops and the subtree is flattened to text by an iterator instead.
 * The C objects are freed on return, so the result must hold copies only.
 */
#include "korvo/gui/markdown/internal/cmark_tree.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm.h>
// The footnote reference's label sits only in the node itself: the public API gives its number.
#include <cmark-gfm/node.h>

#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace korvo::gui::markdown::internal {
namespace {

// cmark hands out plain C pointers, so these three deleters let unique_ptr free each one on every
// way out, early returns included.
struct ParserFree {
  void operator()(cmark_parser* parser) const { cmark_parser_free(parser); }
};
struct NodeFree {
  void operator()(cmark_node* node) const { cmark_node_free(node); }
};
struct IterFree {
  void operator()(cmark_iter* iter) const { cmark_iter_free(iter); }
};

constexpr const char* kExtensions[] = {"table", "strikethrough", "tasklist", "autolink"};

// The extension registry is process-wide and filled without a lock.
void register_extensions() {
  static std::once_flag once;
  // call_once makes concurrent first parses wait until the registry is filled, so none of them
  // looks up a name too early.
  std::call_once(once, [] { cmark_gfm_core_extensions_ensure_registered(); });
}

std::string_view literal_of(cmark_node* node) {
  const char* literal = cmark_node_get_literal(node);
  // cmark gives null for a node without a literal, which must not reach the string_view
  // constructor. The view points into the node and is valid only while the tree lives.
  return literal ? std::string_view(literal) : std::string_view();
}

std::string without_final_break(std::string_view text) {
  // Takes off one newline at most, so blank lines at the end of a code block survive: "a\n\n"
  // becomes "a\n".
  if (text.ends_with('\n')) text.remove_suffix(1);
  return std::string(text);
}

std::optional<MdPosition> position_of(cmark_node* node) {
  const int start_line = cmark_node_get_start_line(node);
  // Lines count from 1, so 0 or less means that the node has no position.
  if (start_line <= 0) return std::nullopt;
  // Clamps to 1, because a negative value would turn into a huge number in the unsigned cast.
  auto place = [](int line, int column) {
    return MdPlace{static_cast<std::uint32_t>(line > 0 ? line : 1),
                   static_cast<std::uint32_t>(column > 0 ? column : 1)};
  };
  // cmark's end column is that of the last byte (0 for a line break that ends the line before);
  // mdast's is the one after it.
  MdPosition position{place(start_line, cmark_node_get_start_column(node)),
                      place(cmark_node_get_end_line(node), cmark_node_get_end_column(node) + 1)};
  // cmark ends some HTML blocks before they start ("<!X>" after a list item: 3:1-2:15); such a
  // block is taken to end where it starts, so that no caller sees its lines run backwards.
  const auto order = [](const MdPlace& p) { return std::pair(p.line, p.column); };
  // In the example above the end becomes 2:16, still before 3:1, so it is set to 3:1 and the block
  // is empty.
  if (order(position.end) < order(position.start)) position.end = position.start;
  return position;
}

// The text a subtree shows, for image alts and cut subtrees: literals, breaks as "\n".
std::string flat_text(cmark_node* root) {
  std::string out;
  // The iterator follows the tree's own links instead of recursing, so the stack does not grow
  // with depth. The cut at the depth budget relies on that.
  std::unique_ptr<cmark_iter, IterFree> iter(cmark_iter_new(root));
  for (cmark_event_type event; (event = cmark_iter_next(iter.get())) != CMARK_EVENT_DONE;) {
    // Containers are reported on entry and on exit, leaves on entry only. Taking entries alone
    // adds each literal once.
    if (event != CMARK_EVENT_ENTER) continue;
    cmark_node* node = cmark_iter_get_node(iter.get());
    switch (cmark_node_get_type(node)) {
      case CMARK_NODE_TEXT:
      case CMARK_NODE_CODE:
      case CMARK_NODE_CODE_BLOCK:
      case CMARK_NODE_HTML_BLOCK:
      case CMARK_NODE_HTML_INLINE:
        out += literal_of(node);
        break;
      case CMARK_NODE_SOFTBREAK:
      case CMARK_NODE_LINEBREAK:
        out += '\n';
        break;
      default:
        break;
    }
  }
  return out;
}

std::optional<std::string> footnote_label(cmark_node* node) {
  // The label written in the source is held by the definition that the reference points to. It is
  // a pointer with a length, so the string is built from both and does not count on a terminator.
  if (node->parent_footnote_def && node->parent_footnote_def->as.literal.data) {
    const cmark_chunk& label = node->parent_footnote_def->as.literal;
    return std::string(reinterpret_cast<const char*>(label.data), label.len);
  }
  // Without a label, the number cmark gave the reference stands in; if that is empty as well,
  // there is none.
  const std::string_view number = literal_of(node);
  if (number.empty()) return std::nullopt;
  return std::string(number);
}

// The kind of an extension's node, known by the name its extension gives it.
std::optional<MdKind> extension_kind(cmark_node* node) {
  // Node types of extensions are assigned when they register, so they cannot be case labels in a
  // switch; the names are fixed.
  const std::string_view name = cmark_node_get_type_string(node);
  if (name == "table") return MdKind::Table;
  // Header and body rows get the same kind, so only its place as the first row tells a header
  // apart.
  if (name == "table_header" || name == "table_row") return MdKind::TableRow;
  if (name == "table_cell") return MdKind::TableCell;
  if (name == "strikethrough") return MdKind::Delete;
  if (name == "tasklist") return MdKind::ListItem;
  return std::nullopt;
}

// Turns a cmark tree into MdNodes by recursion. The budget bounds both the recursion here and the
// depth of the tree that later walks have to follow.
class Converter {
 public:
  explicit Converter(int depth_budget) : depth_budget_(depth_budget) {}

  MdNode convert(cmark_node* node, int depth) {
    MdNode out;
    out.position = position_of(node);
    // Checked before anything descends. The document is depth 0, so with a budget of 2 a node two
    // levels below it becomes one Text with all its text, keeping its own position.
    if (depth >= depth_budget_) {
      out.kind = MdKind::Text;
      out.value = flat_text(node);
      return out;
    }
    fill(node, out);
    // An image's children have already gone into its alt text.
    if (out.kind != MdKind::Image) convert_children(node, depth, out);
    return out;
  }

 private:
  // Sets the kind and the node's own fields; the children are left to convert_children. Cases that
  // return are done, while those that break go on to the extension lookup at the end.
  void fill(cmark_node* node, MdNode& out) {
    switch (cmark_node_get_type(node)) {
      case CMARK_NODE_DOCUMENT: out.kind = MdKind::Root; return;
      case CMARK_NODE_BLOCK_QUOTE: out.kind = MdKind::Blockquote; return;
      case CMARK_NODE_LIST:
        out.kind = MdKind::List;
        out.ordered = cmark_node_get_list_type(node) == CMARK_ORDERED_LIST;
        // A bullet list has no number, so start is set for ordered lists only.
        if (out.ordered) out.start = static_cast<std::uint32_t>(cmark_node_get_list_start(node));
        // cmark records whether a list is tight, the tree whether it is spread, hence the negation
        // here and in the items.
        out.spread = !cmark_node_get_list_tight(node);
        return;
      case CMARK_NODE_ITEM: {
        out.kind = MdKind::ListItem;
        cmark_node* list = cmark_node_parent(node);
        out.spread = list && !cmark_node_get_list_tight(list);
        // A task item has the ordinary item type and differs only in its type name. Other items
        // leave `checked` unset, which is not the same as unchecked.
        if (extension_kind(node) == MdKind::ListItem) {
          out.checked = cmark_gfm_extensions_get_tasklist_item_checked(node);
        }
        return;
      }
      case CMARK_NODE_CODE_BLOCK: {
        out.kind = MdKind::Code;
        out.value = without_final_break(literal_of(node));
        const char* info = cmark_node_get_fence_info(node);
        const std::string_view words = info ? std::string_view(info) : std::string_view();
        // The language is the first word of the info string: "cpp title=x" gives "cpp". Without a
        // blank, find_first_of returns npos and substr takes everything.
        const std::string_view lang = words.substr(0, words.find_first_of(" \t"));
        if (!lang.empty()) out.lang = std::string(lang);
        return;
      }
      case CMARK_NODE_HTML_BLOCK:
        out.kind = MdKind::Html;
        out.value = without_final_break(literal_of(node));
        return;
      case CMARK_NODE_PARAGRAPH: out.kind = MdKind::Paragraph; return;
      case CMARK_NODE_HEADING:
        out.kind = MdKind::Heading;
        out.depth = static_cast<std::uint8_t>(cmark_node_get_heading_level(node));
        return;
      case CMARK_NODE_THEMATIC_BREAK: out.kind = MdKind::ThematicBreak; return;
      case CMARK_NODE_FOOTNOTE_DEFINITION: out.kind = MdKind::FootnoteDefinition; return;
      case CMARK_NODE_TEXT:
        out.kind = MdKind::Text;
        out.value = literal_of(node);
        return;
      case CMARK_NODE_SOFTBREAK:
        // Kept as a newline in a Text, so that convert_children can join it with its neighbours.
        out.kind = MdKind::Text;
        out.value = "\n";
        return;
      case CMARK_NODE_LINEBREAK: out.kind = MdKind::Break; return;
      case CMARK_NODE_CODE:
        out.kind = MdKind::InlineCode;
        out.value = literal_of(node);
        return;
      case CMARK_NODE_HTML_INLINE:
      case CMARK_NODE_CUSTOM_BLOCK:
      case CMARK_NODE_CUSTOM_INLINE:
        out.kind = MdKind::Html;
        out.value = literal_of(node);
        return;
      case CMARK_NODE_EMPH: out.kind = MdKind::Emphasis; return;
      case CMARK_NODE_STRONG: out.kind = MdKind::Strong; return;
      case CMARK_NODE_LINK: out.kind = MdKind::Link; return;
      case CMARK_NODE_IMAGE:
        out.kind = MdKind::Image;
        out.alt = flat_text(node);
        return;
      case CMARK_NODE_FOOTNOTE_REFERENCE:
        out.kind = MdKind::FootnoteReference;
        out.label = footnote_label(node);
        return;
      default:
        break;
    }
    // An extension's node; one this table does not know keeps its text.
    if (auto kind = extension_kind(node)) {
      out.kind = *kind;
    } else {
      out.kind = MdKind::Text;
      out.value = flat_text(node);
    }
  }

  // Texts and soft breaks next to each other become one Text, as in mdast.
  void convert_children(cmark_node* node, int depth, MdNode& out) {
    // Counted beforehand so that the vector grows once instead of moving finished subtrees about.
    // Joined texts make the count an upper bound.
    std::size_t count = 0;
    for (cmark_node* child = cmark_node_first_child(node); child; child = cmark_node_next(child)) {
      ++count;
    }
    out.children.reserve(count);
    bool last_is_text = false;
    for (cmark_node* child = cmark_node_first_child(node); child; child = cmark_node_next(child)) {
      const cmark_node_type type = cmark_node_get_type(child);
      const bool text = type == CMARK_NODE_TEXT || type == CMARK_NODE_SOFTBREAK;
      // "a", soft break, "b" arrive as three nodes and leave as one Text "a\nb".
      if (text && last_is_text) {
        MdNode& previous = out.children.back();
        previous.value += type == CMARK_NODE_TEXT ? literal_of(child) : std::string_view("\n");
        // The start stays that of the first piece and only the end moves on. If either position is
        // absent, the old one is left alone.
        if (auto position = position_of(child); position && previous.position) {
          previous.position->end = position->end;
        }
        continue;
      }
      out.children.push_back(convert(child, depth + 1));
      // Goes by the cmark type and not by the new kind, so a paragraph flattened at the depth
      // budget is not joined with the text next to it.
      last_is_text = text;
    }
  }

  int depth_budget_;
};

}  // namespace

std::optional<MdNode> parse_commonmark(std::string_view text, int depth_budget) {
  // Has to come before the lookups by name below, which find only registered extensions.
  register_extensions();
  std::unique_ptr<cmark_parser, ParserFree> parser(
      cmark_parser_new(CMARK_OPT_SOURCEPOS | CMARK_OPT_FOOTNOTES));
  if (!parser) return std::nullopt;
  for (const char* name : kExtensions) {
    // An extension that is not found is skipped, and its syntax then stays ordinary text.
    if (cmark_syntax_extension* extension = cmark_find_syntax_extension(name)) {
      cmark_parser_attach_syntax_extension(parser.get(), extension);
    }
  }
  cmark_parser_feed(parser.get(), text.data(), text.size());
  // The caller owns the finished tree. As it is declared after the parser, it is freed before it.
  std::unique_ptr<cmark_node, NodeFree> document(cmark_parser_finish(parser.get()));
  if (!document) return std::nullopt;
  return Converter(depth_budget).convert(document.get(), 0);
}

}  // namespace korvo::gui::markdown::internal
