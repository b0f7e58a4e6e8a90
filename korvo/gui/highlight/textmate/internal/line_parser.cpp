// korvo/gui/highlight/textmate/internal/line_parser.cpp — scanning one line with a rule graph.
#include "korvo/gui/highlight/textmate/internal/line_parser.h"

#include <algorithm>
#include <cassert>
#include <functional>

namespace korvo::gui::highlight::textmate::internal {

namespace {

// Scanners for end and while patterns filled in from begin matches are made per use; a text
// with ever new words (heredoc delimiters) would make ever more, so past this many they are
// dropped and made again when needed.
constexpr std::size_t kMaxBackReferencingScanners = 256;

// The offset of the first byte that does not start or continue a UTF-8 sequence well, if any.
std::optional<std::size_t> invalid_utf8_at(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  // Walks one sequence at a time. The result is the offset of the sequence's lead byte, not of the
  // byte that breaks it: in the bytes 61 E2 28 0A the 28 at offset 2 is no continuation byte, and
  // the answer is 1.
  for (std::size_t i = 0; i < n;) {
    const unsigned char c = p[i];
    std::size_t len = 0;
    std::uint32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      len = 2;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      len = 3;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      len = 4;
      cp = c & 0x07;
    } else {
      return i;
    }
    if (i + len > n) return i;
    for (std::size_t k = 1; k < len; ++k) {
      if ((p[i + k] & 0xC0) != 0x80) return i;
      cp = (cp << 6) | (p[i + k] & 0x3F);
    }
    // The bit patterns alone let through values that UTF-8 forbids: C0 80 decodes to 0 in two
    // bytes where one is enough, and ED A0 80 decodes to the surrogate D800.
    const bool overlong =
        (len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000);
    if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return i;
    i += len;
  }
  return std::nullopt;
}

ScopeList push_scope(ScopeList list, Scope scope) {
  // Read before the list is moved into the node below. The depth lets two lists be lined up before
  // they are compared.
  const std::uint32_t depth = list ? list->depth + 1 : 1;
  return ScopeList::adopt(new ScopeNode{std::move(list), scope, depth});
}

Frame with_content(const Frame& frame, ScopeList content) {
  if (frame->content_scopes == content) return frame;
  auto* node = new FrameNode(*frame);
  // The frame is copied because snapshots may hold the same node. The copy took over the
  // original's count as well, and a new node starts from 0, as one from push_frame does.
  node->refs = 0;
  node->content_scopes = std::move(content);
  return Frame::adopt(node);
}

Frame with_end_rule(const Frame& frame, std::string end_rule) {
  auto* node = new FrameNode(*frame);
  node->refs = 0;
  node->end_rule = std::make_shared<const std::string>(std::move(end_rule));
  return Frame::adopt(node);
}

int as_int(std::size_t n) { return static_cast<int>(n); }

// Lists made apart can hold the same scopes; lists that share a node share everything above it.
bool same_scopes(const ScopeList& a, const ScopeList& b) {
  const ScopeNode* x = a.get();
  const ScopeNode* y = b.get();
  // With equal depths both walks reach null together, so the loop never reads a scope through a
  // null pointer.
  if ((x ? x->depth : 0) != (y ? y->depth : 0)) return false;
  for (; x != y; x = x->parent.get(), y = y->parent.get()) {
    if (x->scope != y->scope) return false;
  }
  return true;
}

bool same_end_rule(const std::shared_ptr<const std::string>& a,
                   const std::shared_ptr<const std::string>& b) {
  if (a == b) return true;
  return a && b && *a == *b;
}

}  // namespace

bool same_state(const ParserSnapshot& a, const ParserSnapshot& b) {
  if (!same_scopes(a.emitted, b.emitted)) return false;
  const FrameNode* x = a.stack.get();
  const FrameNode* y = b.stack.get();
  for (; x != y; x = x->parent.get(), y = y->parent.get()) {
    if (x == nullptr || y == nullptr) return false;
    if (x->rule != y->rule || x->begin_captured_eol != y->begin_captured_eol ||
        !same_end_rule(x->end_rule, y->end_rule) || !same_scopes(x->name_scopes, y->name_scopes) ||
        !same_scopes(x->content_scopes, y->content_scopes)) {
      return false;
    }
  }
  return true;
}

std::size_t LineParser::ScannerKeyHash::operator()(const ScannerKey& k) const {
  std::size_t h = std::hash<const void*>{}(k.rule);
  h = h * 31 + static_cast<std::size_t>(k.variant * 2 + (k.while_list ? 1 : 0));
  if (k.back_referencing) h = h * 31 + std::hash<std::string>{}(k.resolved) + 1;
  return h;
}

void LineParser::reset() {
  stack_ = Frame();
  emitted_ = ScopeList();
  line_ = 0;
}

std::shared_ptr<const ParserSnapshot> LineParser::snapshot() const {
  if (!stack_) return nullptr;
  // Shares the frames and scope nodes instead of copying them. This works because later lines put
  // new nodes in place of old ones and leave the saved ones as they are.
  return std::make_shared<const ParserSnapshot>(ParserSnapshot{&graph_, stack_, emitted_, line_});
}

void LineParser::restore(const ParserSnapshot* snapshot) {
  if (snapshot == nullptr) {
    reset();
    return;
  }
  assert(snapshot->graph == &graph_ && "a checkpoint of another syntax");
  stack_ = snapshot->stack;
  emitted_ = snapshot->emitted;
  // Frames remember the line they were entered on by this counter; going on from the saved
  // value keeps every saved frame on an earlier line than the next one.
  line_ = snapshot->line;
}

std::expected<LineOps, Error> LineParser::parse_line(std::string_view line) {
  if (line.empty() || line.back() != '\n') {
    reset();
    return std::unexpected(Error{ErrorKind::NoLineBreak, {}});
  }
  if (auto bad = invalid_utf8_at(line)) {
    reset();
    return std::unexpected(Error{ErrorKind::InvalidUtf8, std::to_string(*bad)});
  }
  LineOps ops;
  ops_ = &ops;
  last_end_ = 0;
  // One budget for the whole line, spent by while checks, the main loop and re-parsed captures
  // together: a line of 10 bytes has 1024 + 8 * 10 = 1104 steps.
  steps_left_ = kBaseSteps + kStepsPerByte * line.size();

  bool first_line = false;
  // A working copy: stack_ takes the result only after the whole line went through.
  Frame stack = stack_;
  // Raised before any frame is pushed, so positions stored on earlier lines read as -1 from here
  // on, while new frames carry this line's number.
  ++line_;
  if (!stack) {
    first_line = true;
    const Rule& root = graph_.root();
    auto scopes = push_name(ScopeList(), root.name, line, {});
    if (!scopes) {
      reset();
      return std::unexpected(scopes.error());
    }
    stack = push_frame(Frame(), root, -1, -1, false, *scopes, *scopes);
  }
  auto done = tokenize(line, first_line, 0, stack, /*check_while=*/true, 0);
  ops_ = nullptr;
  if (!done) {
    reset();
    return std::unexpected(done.error());
  }
  stack_ = std::move(stack);
  return ops;
}

void LineParser::produce(const ScopeList& scopes, std::size_t end) {
  // A boundary at or before the last one adds no operation and leaves emitted_ as it was, so
  // callers may produce the same end twice or an empty piece.
  if (last_end_ >= end) return;
  if (!(scopes == emitted_)) {
    // Pop to the nearest node both lists share, then push the rest of the new one.
    const ScopeNode* from = emitted_.get();
    const ScopeNode* to = scopes.get();
    std::uint32_t from_depth = from ? from->depth : 0;
    std::uint32_t to_depth = to ? to->depth : 0;
    std::uint32_t pops = 0;
    pushes_.clear();
    // Example: with a, b, c emitted and a, d wanted, sharing the node of a, c goes first to even
    // the depths, then b goes and d is noted. The result is pop 2, push d, both at last_end_,
    // where the new token starts. Sharing is judged by node, so equal scopes in separately built
    // nodes are popped and pushed again.
    while (from_depth > to_depth) {
      from = from->parent.get();
      --from_depth;
      ++pops;
    }
    while (to_depth > from_depth) {
      pushes_.push_back(to);
      to = to->parent.get();
      --to_depth;
    }
    while (from != to) {
      from = from->parent.get();
      ++pops;
      pushes_.push_back(to);
      to = to->parent.get();
    }
    if (pops > 0) ops_->emplace_back(last_end_, ScopeStackOp::pop(pops));
    for (auto it = pushes_.rbegin(); it != pushes_.rend(); ++it) {
      ops_->emplace_back(last_end_, ScopeStackOp::push((*it)->scope));
    }
    emitted_ = scopes;
  }
  last_end_ = end;
}

std::expected<ScopeList, Error> LineParser::push_name(ScopeList list, const NameTemplate& name,
                                                      std::string_view text,
                                                      const std::vector<Capture>& captures) {
  // The list comes back unchanged, so an unnamed rule causes no scope operations of its own.
  if (name.empty()) return list;
  auto scopes = name.scopes(text, captures, scratch_);
  if (!scopes) return std::unexpected(scopes.error());
  for (Scope s : *scopes) list = push_scope(std::move(list), s);
  return list;
}

Frame LineParser::push_frame(const Frame& parent, const Rule& rule, int enter_pos, int anchor_pos,
                             bool captured_eol, ScopeList name_scopes,
                             ScopeList content_scopes) const {
  auto* node = new FrameNode{parent,
                             &rule,
                             enter_pos,
                             anchor_pos,
                             line_,
                             captured_eol,
                             nullptr,
                             std::move(name_scopes),
                             std::move(content_scopes)};
  return Frame::adopt(node);
}

bool LineParser::has_same_rule_as(const Frame& before, const FrameNode& pushed) const {
  const int pos = enter_pos(pushed);
  // Walks outward while the frames were entered at this very position on this line. Looking past
  // the top frame catches cycles through several rules: A, B and A again, all entered at 5, give
  // true. A frame from an earlier line reads as -1 and ends the walk.
  for (const FrameNode* f = before.get(); f != nullptr && enter_pos(*f) == pos;
       f = f->parent.get()) {
    if (f->rule == pushed.rule) return true;
  }
  return false;
}

std::expected<Scanner*, Error> LineParser::scanner_for(const Rule& rule, int variant,
                                                       bool while_list,
                                                       const std::string* resolved) {
  const ScanList& list = while_list ? rule.while_list() : rule.scan_list();
  // A list without anchors does not depend on the variant, so one scanner under variant 0 serves
  // every position.
  const int v = list.has_anchor ? variant : 0;
  ScannerKey key{&rule, v, while_list, list.back_referencing_slot.has_value(), {}};
  if (key.back_referencing) key.resolved = resolved != nullptr ? *resolved : std::string();
  // The pointer stays good while other entries are added, but not once its entry is erased below;
  // scan therefore uses it at once and does not keep it.
  if (auto it = scanners_.find(key); it != scanners_.end()) return &it->second;

  std::vector<OnigRegexPtr> regexes;
  std::vector<int> rule_ids;
  regexes.reserve(list.patterns.size());
  Regex owned;
  for (std::size_t i = 0; i < list.patterns.size(); ++i) {
    const Pattern& p = *list.patterns[i];
    // The back-referencing slot gets an id too, so ids line up with the patterns by index.
    // `regexes` lacks that one entry: its regex is compiled here and handed over in `owned`,
    // together with the slot.
    rule_ids.push_back(p.rule_id());
    if (key.back_referencing && i == *list.back_referencing_slot) {
      auto compiled =
          compile_regex(p.has_anchor() ? resolve_anchors(key.resolved, v) : key.resolved);
      if (!compiled) return std::unexpected(compiled.error());
      owned = std::move(*compiled);
      continue;
    }
    auto regex = p.regex(v);
    if (!regex) return std::unexpected(regex.error());
    regexes.push_back(*regex);
  }
  auto scanner = Scanner::create(std::move(regexes), std::move(rule_ids), std::move(owned),
                                 list.back_referencing_slot.value_or(0));
  if (!scanner) return std::unexpected(scanner.error());
  // The 257th such scanner clears the earlier 256 and then counts as the first. Clearing comes
  // before the emplace so that the new one survives; scanners without back references are kept.
  if (key.back_referencing && ++back_referencing_scanners_ > kMaxBackReferencingScanners) {
    std::erase_if(scanners_, [](const auto& entry) { return entry.first.back_referencing; });
    back_referencing_scanners_ = 1;
  }
  return &scanners_.emplace(std::move(key), std::move(*scanner)).first->second;
}

std::expected<std::optional<ScanMatch>, Error> LineParser::scan(const Frame& frame, bool while_list,
                                                                std::string_view text,
                                                                std::size_t pos, bool allow_a,
                                                                bool allow_g) {
  auto scanner = scanner_for(*frame->rule, anchor_variant(allow_a, allow_g), while_list,
                             frame->end_rule.get());
  if (!scanner) return std::unexpected(scanner.error());
  return (*scanner)->find(text, pos, params_);
}

std::expected<LineParser::WhileResult, Error> LineParser::check_while_conditions(
    std::string_view text, bool first_line, std::size_t line_pos, Frame stack) {
  // When the innermost rule's begin match reached the end of its line, \G may match at the start
  // of this one. No position equals -1, which turns \G off.
  int anchor = stack->begin_captured_eol ? 0 : -1;
  std::vector<Frame> open;
  for (Frame f = stack; f; f = f->parent) {
    if (f->rule->kind == RuleKind::BeginWhile) open.push_back(f);
  }
  // Outermost first: a while that no longer holds closes everything opened inside it.
  for (auto it = open.rbegin(); it != open.rend(); ++it) {
    const Frame& frame = *it;
    if (steps_left_-- == 0) return std::unexpected(Error{ErrorKind::StepLimit, {}});
    auto match =
        scan(frame, /*while_list=*/true, text, line_pos, first_line, as_int(line_pos) == anchor);
    if (!match) return std::unexpected(match.error());
    if (!*match) {
      // Drops this frame and the frames inside it, including begin/end rules still open there; the
      // while conditions further in are not tried.
      stack = frame->parent;
      break;
    }
    const auto& captures = (*match)->captures;
    produce(frame->content_scopes, static_cast<std::size_t>(captures[0].start));
    if (auto handled =
            handle_captures(text, first_line, frame, frame->rule->end_captures, captures, 0);
        !handled) {
      return std::unexpected(handled.error());
    }
    produce(frame->content_scopes, static_cast<std::size_t>(captures[0].end));
    // The anchor moves even for an empty match, line_pos only for one that consumed text. A match
    // over bytes 0 to 2 sets both to 2, so \G patterns in the main loop can match right behind it.
    anchor = captures[0].end;
    if (static_cast<std::size_t>(captures[0].end) > line_pos) {
      line_pos = static_cast<std::size_t>(captures[0].end);
      first_line = false;
    }
  }
  return WhileResult{std::move(stack), line_pos, anchor, first_line};
}

std::expected<void, Error> LineParser::tokenize(std::string_view text, bool first_line,
                                                std::size_t line_pos, Frame& stack,
                                                bool check_while, int nesting) {
  const std::size_t length = text.size();
  int anchor = -1;
  // Off for re-parsed captures: they run in the middle of a line whose while conditions were
  // already checked.
  if (check_while) {
    auto result = check_while_conditions(text, first_line, line_pos, stack);
    if (!result) return std::unexpected(result.error());
    stack = std::move(result->stack);
    line_pos = result->line_pos;
    anchor = result->anchor_pos;
    first_line = result->first_line;
  }

  for (;;) {
    if (steps_left_-- == 0) return std::unexpected(Error{ErrorKind::StepLimit, {}});
    auto found =
        scan(stack, /*while_list=*/false, text, line_pos, first_line, as_int(line_pos) == anchor);
    if (!found) return std::unexpected(found.error());
    if (!*found) {
      // In a re-parsed capture `length` is the capture's end, so these scopes stop there and not
      // at the end of the line.
      produce(stack->content_scopes, length);
      return {};
    }
    const ScanMatch& match = **found;
    const std::vector<Capture>& captures = match.captures;
    const auto start = static_cast<std::size_t>(captures[0].start);
    const auto end = static_cast<std::size_t>(captures[0].end);
    const bool advanced = end > line_pos;

    if (match.rule_id == kEndRuleId) {
      const Rule& closing = *stack->rule;
      produce(stack->content_scopes, start);
      // The end text lies inside the rule's name but outside its content name, so the frame goes
      // back to the name scopes before the captures and the end text are produced.
      stack = with_content(stack, stack->name_scopes);
      if (auto handled =
              handle_captures(text, first_line, stack, closing.end_captures, captures, nesting);
          !handled) {
        return std::unexpected(handled.error());
      }
      produce(stack->content_scopes, end);
      Frame popped = stack;
      stack = popped->parent;
      // Gives back the anchor that held when the rule was entered. For a rule opened on an earlier
      // line that is -1, and \G cannot match.
      anchor = anchor_pos(*popped);
      if (!advanced && enter_pos(*popped) == as_int(line_pos)) {
        // The rule was entered and closed here without consuming anything: keep it, and leave
        // the rest of the line to it, as TextMate does.
        stack = std::move(popped);
        produce(stack->content_scopes, length);
        return {};
      }
    } else {
      const Rule& rule = graph_.rule(match.rule_id);
      produce(stack->content_scopes, start);
      const Frame before = stack;
      auto named = push_name(stack->content_scopes, rule.name, text, captures);
      if (!named) return std::unexpected(named.error());
      // The enter position is where the search began, not where the match starts, because the
      // checks for empty loops compare search positions. The anchor stored is the surrounding
      // rule's, to be given back when this one closes.
      stack = push_frame(stack, rule, as_int(line_pos), anchor, end == length, *named, *named);

      if (rule.kind == RuleKind::BeginEnd || rule.kind == RuleKind::BeginWhile) {
        if (auto handled =
                handle_captures(text, first_line, stack, rule.captures, captures, nesting);
            !handled) {
          return std::unexpected(handled.error());
        }
        produce(stack->content_scopes, end);
        anchor = as_int(end);
        // The content name goes on only now, after the begin text and its captures were produced,
        // so it covers just what follows them.
        auto content = push_name(*named, rule.content_name, text, captures);
        if (!content) return std::unexpected(content.error());
        stack = with_content(stack, std::move(*content));
        if (rule.end_or_while->has_back_references()) {
          // Fills the text of this begin match into the end source: with EOT as capture 1, "^\1$"
          // becomes "^EOT$". The frame holds the result, since the same rule can be open twice
          // with different words.
          stack = with_end_rule(stack, rule.end_or_while->resolve_back_references(text, captures));
        }
        if (!advanced && has_same_rule_as(before, *stack)) {
          // Entered again where it was entered without consuming anything: it would nest
          // forever. Close it and leave the rest of the line to the rule it is in.
          stack = stack->parent;
          produce(stack->content_scopes, length);
          return {};
        }
      } else {
        if (auto handled =
                handle_captures(text, first_line, stack, rule.captures, captures, nesting);
            !handled) {
          return std::unexpected(handled.error());
        }
        produce(stack->content_scopes, end);
        stack = stack->parent;
        if (!advanced) {
          // A match that consumed nothing would match here again: the line ends in the rule
          // around it, as TextMate ends it.
          if (stack->parent) stack = stack->parent;
          produce(stack->content_scopes, length);
          return {};
        }
      }
    }
    // After an empty begin match the position stays, and the next search runs there with the new
    // rule on top. The first-line flag, which allows \A, is dropped once text was consumed.
    if (end > line_pos) {
      line_pos = end;
      first_line = false;
    }
  }
}

std::expected<void, Error> LineParser::handle_captures(std::string_view text, bool first_line,
                                                       const Frame& stack,
                                                       const std::vector<const Rule*>& rules,
                                                       const std::vector<Capture>& captures,
                                                       int nesting) {
  if (rules.empty()) return {};
  struct Open {
    ScopeList scopes;
    std::size_t end;
  };
  // Named captures whose end has not been reached, innermost last. Example: capture 0 covers 0 to
  // 10, capture 1 covers 2 to 5, capture 2 covers 6 to 8. Reaching capture 2 closes 1 at 5 and
  // gives 5 to 6 the scopes of 0; after the loop 2 closes at 8, then 0 at 10.
  std::vector<Open> open;
  const std::size_t count = std::min(rules.size(), captures.size());
  const int match_end = captures[0].end;
  for (std::size_t i = 0; i < count; ++i) {
    const Rule* rule = rules[i];
    if (rule == nullptr) continue;
    const Capture& c = captures[i];
    if (c.length() == 0) continue;
    // Groups inside a lookahead can start behind the match's end; that text is left to the matches
    // that follow.
    if (c.start > match_end) break;
    const auto start = static_cast<std::size_t>(c.start);
    while (!open.empty() && open.back().end <= start) {
      produce(open.back().scopes, open.back().end);
      open.pop_back();
    }
    produce(open.empty() ? stack->content_scopes : open.back().scopes, start);

    if (rule->retokenize != nullptr) {
      // The captured text is parsed with the capture's own patterns, as a line that ends where
      // the capture ends.
      if (nesting + 1 > kMaxCaptureNesting)
        return std::unexpected(Error{ErrorKind::NestingLimit, {}});
      // These scopes build on the frame's content scopes, even when another capture is open around
      // this one.
      auto named = push_name(stack->content_scopes, rule->name, text, captures);
      if (!named) return std::unexpected(named.error());
      auto content = push_name(*named, rule->content_name, text, captures);
      if (!content) return std::unexpected(content.error());
      Frame inner = push_frame(stack, *rule->retokenize, c.start, -1, false, std::move(*named),
                               std::move(*content));
      // The text is cut only at its end: keeping what comes before the capture leaves offsets
      // relative to the line and lets lookbehind see it. Rules still open in `inner` afterwards
      // are dropped with it, so they do not reach the caller's stack.
      if (auto done =
              tokenize(text.substr(0, static_cast<std::size_t>(c.end)), first_line && c.start == 0,
                       start, inner, /*check_while=*/false, nesting + 1);
          !done) {
        return std::unexpected(done.error());
      }
      continue;
    }
    if (rule->name.empty()) continue;
    const ScopeList& base = open.empty() ? stack->content_scopes : open.back().scopes;
    auto named = push_name(base, rule->name, text, captures);
    if (!named) return std::unexpected(named.error());
    open.push_back({std::move(*named), static_cast<std::size_t>(c.end)});
  }
  while (!open.empty()) {
    produce(open.back().scopes, open.back().end);
    open.pop_back();
  }
  return {};
}

}  // namespace korvo::gui::highlight::textmate::internal
