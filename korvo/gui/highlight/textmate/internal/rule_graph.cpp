// korvo/gui/highlight/textmate/internal/rule_graph.cpp — compiling a grammar's rules.
#include "korvo/gui/highlight/textmate/internal/rule_graph.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>
#include <unordered_map>

namespace korvo::gui::highlight::textmate::internal {

namespace {

bool is_decimal_digit(char c) { return c >= '0' && c <= '9'; }

// A "$N" or "${N:/downcase}" / "${N:/upcase}" at `at` of `text`: its length, the capture number
// and the case change ('d', 'u' or 0); nullopt when there is none.
struct CaptureRef {
  std::size_t length;
  std::size_t number;
  char change;
};
// "$12" gives length 3 and number 12; "${1:/downcase}" gives length 14, number 1 and 'd'. "${1}"
// without a case change is no reference, nor is a "$" without digits. `at` must be inside `text`.
std::optional<CaptureRef> capture_ref_at(std::string_view text, std::size_t at) {
  if (text[at] != '$' || at + 1 >= text.size()) return std::nullopt;
  std::size_t i = at + 1;
  const bool braced = text[i] == '{';
  if (braced) ++i;
  const std::size_t digits = i;
  std::size_t number = 0;
  while (i < text.size() && is_decimal_digit(text[i])) {
    // Capped so that a long run of digits cannot overflow.
    number = std::min<std::size_t>(number * 10 + static_cast<std::size_t>(text[i] - '0'), 1u << 20);
    ++i;
  }
  if (i == digits) return std::nullopt;
  if (!braced) return CaptureRef{i - at, number, 0};
  for (const auto& [suffix, change] : {std::pair{std::string_view(":/downcase}"), 'd'},
                                       std::pair{std::string_view(":/upcase}"), 'u'}}) {
    if (text.substr(i, suffix.size()) == suffix)
      return CaptureRef{i + suffix.size() - at, number, change};
  }
  return std::nullopt;
}

bool has_capture_refs(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (capture_ref_at(text, i)) return true;
  }
  return false;
}

// The scopes of a name: its space-separated parts (an empty part names nothing).
std::expected<void, Error> split_scopes(std::string_view text, std::vector<Scope>& scopes) {
  // Clearing first lets callers pass the same scratch vector again and again.
  scopes.clear();
  std::size_t start = 0;
  // For "a  b" the parts are "a", an empty one that is skipped, and "b". After the last part
  // `start` becomes size + 1, which ends the loop.
  while (start <= text.size()) {
    std::size_t space = text.find(' ', start);
    if (space == std::string_view::npos) space = text.size();
    if (space > start) {
      auto scope = Scope::parse(text.substr(start, space - start));
      if (!scope) return std::unexpected(scope.error());
      scopes.push_back(*scope);
    }
    start = space + 1;
  }
  return {};
}

}  // namespace

// An absent and an empty name both give a template that is not present. A name without references
// is split here once, so a malformed scope in it shows up while the graph is built; one with
// references can only be split per match.
std::expected<NameTemplate, Error> NameTemplate::from(const std::optional<std::string>& text) {
  NameTemplate t;
  if (!text || text->empty()) return t;
  t.present_ = true;
  t.text_ = *text;
  t.capturing_ = has_capture_refs(t.text_);
  if (!t.capturing_) {
    if (auto split = split_scopes(t.text_, t.fixed_); !split) return std::unexpected(split.error());
  }
  return t;
}

// The span points into fixed_ or into `scratch`, so it lasts only until the template goes away or
// `scratch` is used again. With capture 1 holding ".DIV", "meta.${1:/downcase}.x" becomes
// "meta.div.x": leading dots of the captured text are dropped before it is put in.
std::expected<std::span<const Scope>, Error> NameTemplate::scopes(
    std::string_view line, const std::vector<Capture>& captures,
    std::vector<Scope>& scratch) const {
  if (!capturing_) return std::span<const Scope>(fixed_);
  std::string name;
  for (std::size_t i = 0; i < text_.size();) {
    const auto ref = capture_ref_at(text_, i);
    if (!ref || ref->number >= captures.size()) {
      // A reference to a group the pattern does not have stays as written.
      const std::size_t n = ref ? ref->length : 1;
      // A reference is copied in one piece, and any other character by itself.
      name.append(text_, i, n);
      i += n;
      continue;
    }
    const Capture& c = captures[ref->number];
    std::string_view word = c.length() > 0 ? line.substr(static_cast<std::size_t>(c.start),
                                                         static_cast<std::size_t>(c.length()))
                                           : std::string_view();
    while (!word.empty() && word.front() == '.') word.remove_prefix(1);
    for (char ch : word) {
      // Only ASCII letters change case; other bytes are copied untouched.
      if (ref->change == 'd' && ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
      if (ref->change == 'u' && ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
      name.push_back(ch);
    }
    i += ref->length;
  }
  // Splitting comes after the substitution, so a space in captured text separates scopes too:
  // "x.$1" with "a b" gives "x.a" and "b".
  if (auto split = split_scopes(name, scratch); !split) return std::unexpected(split.error());
  return std::span<const Scope>(scratch);
}

// ---------------------------------------------------------------------------------------------
// Scan lists

namespace {

// Flattens nested include-only rules into one list, depth first. The order has to be kept, because
// of several matches at the same position the scanner takes the earliest pattern.
void collect_patterns(const Rule& rule, std::vector<const Pattern*>& out, std::set<int>& seen) {
  // A rule reached twice adds nothing new (its pattern could never win the second time), and
  // include-only rules that include each other end here.
  if (!seen.insert(rule.id).second) return;
  switch (rule.kind) {
    case RuleKind::Match:
    case RuleKind::BeginEnd:
    case RuleKind::BeginWhile:
      out.push_back(rule.pattern.get());
      return;
    case RuleKind::IncludeOnly:
      for (const Rule* p : rule.patterns) collect_patterns(*p, out, seen);
      return;
    // Capture rules have no pattern that could start a match.
    case RuleKind::Capture:
      return;
  }
}

bool any_anchor(const std::vector<const Pattern*>& patterns) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [](const Pattern* p) { return p->has_anchor(); });
}

}  // namespace

// Built on first use, under call_once so that threads can share the rule. Nothing may ask for it
// while the graph is still being built: rules in a cycle have incomplete pattern lists until then,
// and the first result is kept for good.
const ScanList& Rule::scan_list() const {
  std::call_once(scan_once_, [this] {
    std::set<int> seen;
    if (kind == RuleKind::Match) {
      scan_.patterns.push_back(pattern.get());
    } else {
      // An include-only rule that includes itself adds nothing; a begin rule among its own
      // patterns adds its begin, so that it nests.
      if (kind == RuleKind::IncludeOnly) seen.insert(id);
      for (const Rule* p : patterns) collect_patterns(*p, scan_.patterns, seen);
    }
    if (kind == RuleKind::BeginEnd) {
      // With inner patterns P1 and P2 the list is end, P1, P2, so the end wins a tie at one
      // position. With apply_end_pattern_last it is P1, P2, end, and the inner patterns win it.
      const std::size_t slot = apply_end_pattern_last ? scan_.patterns.size() : 0;
      scan_.patterns.insert(scan_.patterns.begin() + static_cast<std::ptrdiff_t>(slot),
                            end_or_while.get());
      // An end with back-references has different text for each begin match, so its place in the
      // list is recorded for the regex that has to stand in there.
      if (end_or_while->has_back_references()) scan_.back_referencing_slot = slot;
    }
    // Computed after the end pattern is in, so that its anchors count as well.
    scan_.has_anchor = any_anchor(scan_.patterns);
  });
  return scan_;
}

// Empty for any rule but a BeginWhile. The while pattern is kept apart here and does not appear in
// scan_list.
const ScanList& Rule::while_list() const {
  std::call_once(while_once_, [this] {
    if (kind != RuleKind::BeginWhile) return;
    while_.patterns.push_back(end_or_while.get());
    if (end_or_while->has_back_references()) while_.back_referencing_slot = 0;
    while_.has_anchor = end_or_while->has_anchor();
  });
  return while_;
}

// ---------------------------------------------------------------------------------------------
// Building

// One grammar as the root syntax sees it: its own `$self`, and the root's `$base`.
struct GrammarInstance;

// The repositories in force where a rule is compiled: a rule-level repository, then the ones
// around it, then the grammar's own.
struct RepositoryChain {
  // Null when this level defines no names; lookup then goes on to the outer one.
  const RawRepository* repository;
  const RepositoryChain* outer;
  const GrammarInstance* instance;
};

// chain.instance points back at the instance itself, so an instance must not move once it is set
// up.
struct GrammarInstance {
  const RawGrammar* grammar = nullptr;
  // Stands for the grammar as a rule. It has neither match nor begin, so compile makes it
  // include-only; the grammar's repository is left to `chain`.
  RawRule self;
  RepositoryChain chain{};  // the grammar's own repository
};

// Compiles rules recursively from the root: compile handles one rule, compile_patterns its list,
// and resolve_include finds the raw rule an include names and hands it back to compile. Results
// are remembered in compiled_, so cycles end and shared rules are built once. Includes that lead
// nowhere are collected, not treated as errors.
class RuleGraphBuilder {
 public:
  RuleGraphBuilder(RuleGraph& graph, const GrammarLookup& lookup) : graph_(graph), lookup_(lookup) {
    // The empty entry at index 0 makes a rule's id equal to its index in rules_.
    graph_.rules_.emplace_back();  // ids start at 1
  }

  std::expected<void, Error> build(const RawGrammar& root) {
    // root_ must be set before compiling starts, because looking up $base reads it.
    root_ = &instance_for(root);
    graph_.root_ = compile(*root_, root_->self, root_->chain);
    // A bad name does not stop the recursion; names() records it, and it turns into a failure only
    // here.
    if (error_) return std::unexpected(*error_);
    graph_.missing_.assign(missing_.begin(), missing_.end());
    return {};
  }

 private:
  GrammarInstance& instance_for(const RawGrammar& grammar) {
    GrammarInstance& instance = instances_.emplace_back();
    instance.grammar = &grammar;
    instance.self.name = grammar.scope_name;
    instance.self.has_patterns = grammar.top->has_patterns;
    instance.self.patterns = grammar.top->patterns;
    // The chain points into the raw grammar, which has to stay alive while the builder works.
    instance.chain = {grammar.top->repository ? &*grammar.top->repository : nullptr, nullptr,
                      &instance};
    return instance;
  }

  // Another scope's grammar: one instance per scope for this root, made on first include (also
  // for the root's own scope named by name, as the reference engine does).
  const GrammarInstance* external(const std::string& scope) {
    // A scope that was not found is not remembered, so lookup_ is asked again at its next include.
    if (auto it = externals_.find(scope); it != externals_.end()) return it->second;
    const RawGrammar* grammar = lookup_(scope);
    if (grammar == nullptr) return nullptr;
    GrammarInstance& instance = instance_for(*grammar);
    externals_.emplace(scope, &instance);
    return &instance;
  }

  // Where root A includes grammar B, $self inside B means B and $base means A. Other names are
  // searched from the innermost repository outwards, so a rule's own entry hides one of the same
  // name in the grammar.
  const RawRule* lookup(const RepositoryChain& chain, const std::string& name) const {
    if (name == "$self") return &chain.instance->self;
    if (name == "$base") return &root_->self;
    for (const RepositoryChain* c = &chain; c != nullptr; c = c->outer) {
      if (c->repository == nullptr) continue;
      if (auto it = c->repository->find(name); it != c->repository->end()) return it->second;
    }
    return nullptr;
  }

  void missing(const RepositoryChain& chain, const std::string& include) {
    missing_.insert(chain.instance->grammar->scope_name + ": " + include);
  }

  // Handles "$self" and "$base", "#name", "scope" and "scope#name". Null means the target was not
  // found; it has then been recorded, and compile_patterns drops the entry.
  const Rule* resolve_include(const std::string& include, const RepositoryChain& chain) {
    if (include == "$self" || include == "$base") {
      const GrammarInstance& owner = include == "$base" ? *root_ : *chain.instance;
      // The root's self rule is the first one entered in compiled_, so $base finds it there,
      // finished or not, and the recursion ends.
      return compile(owner, *lookup(chain, include), chain);
    }
    const std::size_t hash = include.find('#');
    if (hash == 0) {
      const RawRule* raw = lookup(chain, include.substr(1));
      if (raw == nullptr) {
        missing(chain, include);
        return nullptr;
      }
      return compile(*chain.instance, *raw, chain);
    }
    // "source.css#value" gives "source.css" here and "value" below. Without a '#', `hash` is npos
    // and the whole string is the scope.
    const std::string scope = include.substr(0, hash);
    const GrammarInstance* instance = external(scope);
    if (instance == nullptr) {
      missing(chain, include);
      return nullptr;
    }
    // Rules of the other grammar are compiled with its own chain, so the repositories around the
    // include are not visible to them.
    const RepositoryChain& own = instance->chain;
    if (hash == std::string::npos) return compile(*instance, instance->self, own);
    const std::string name = include.substr(hash + 1);
    const RawRule* raw = name == "$self" || name == "$base" ? lookup(own, name) : nullptr;
    // Only the grammar's top-level repository is open to "scope#name"; repositories inside its
    // rules are not searched.
    if (raw == nullptr && instance->grammar->top->repository) {
      const auto& repository = *instance->grammar->top->repository;
      if (auto it = repository.find(name); it != repository.end()) raw = it->second;
    }
    if (raw == nullptr) {
      missing(chain, include);
      return nullptr;
    }
    return compile(*instance, *raw, own);
  }

  // Returns the compiled rules in list order, which later decides ties, and whether any entry was
  // left out.
  std::pair<std::vector<const Rule*>, bool> compile_patterns(
      const std::vector<const RawRule*>& list, const RepositoryChain& chain) {
    std::vector<const Rule*> out;
    for (const RawRule* raw : list) {
      // An entry with an include stands for its target alone; its other keys are not read.
      const Rule* rule = raw->include && !raw->include->empty()
                             ? resolve_include(*raw->include, chain)
                             : compile(*chain.instance, *raw, chain);
      if (rule == nullptr) continue;
      // A rule whose patterns all resolved to nothing is left out (once it is built: a rule that
      // includes itself is still being built and stays).
      const bool container = rule->kind == RuleKind::IncludeOnly ||
                             rule->kind == RuleKind::BeginEnd || rule->kind == RuleKind::BeginWhile;
      // A container whose only include is unresolved is dropped, and that counts as missing in its
      // parent, so emptiness travels upwards. A begin/end rule that never had patterns has
      // has_missing_patterns false and stays.
      if (container && rule->built && rule->has_missing_patterns && rule->patterns.empty())
        continue;
      out.push_back(rule);
    }
    const bool has_missing = out.size() != list.size();
    return {std::move(out), has_missing};
  }

  // The result is indexed by capture number: captures 1 and 3 give four slots, with 0 and 2 null.
  // The last entry holds the highest number because the reader sorted them.
  std::vector<const Rule*> compile_captures(const std::optional<RawCaptures>& captures,
                                            const GrammarInstance& instance,
                                            const RepositoryChain& chain) {
    std::vector<const Rule*> out;
    if (!captures || captures->empty()) return out;
    out.assign(static_cast<std::size_t>(captures->back().first) + 1, nullptr);
    for (const auto& [number, raw] : *captures) {
      // Compiling below can make rules_ grow, but each Rule has its own allocation, so the
      // reference stays valid.
      Rule& capture = new_rule();
      capture.kind = RuleKind::Capture;
      capture.name = names(raw->name);
      capture.content_name = names(raw->content_name);
      // The Capture rule holds only the names; the patterns go into a second rule compiled from
      // the same raw object.
      if (raw->has_patterns) capture.retokenize = compile(instance, *raw, chain);
      capture.built = true;
      out[static_cast<std::size_t>(number)] = &capture;
    }
    return out;
  }

  // Keeps the first error and returns an empty template, so that the callers can carry on without
  // checking.
  NameTemplate names(const std::optional<std::string>& text) {
    auto t = NameTemplate::from(text);
    if (!t) {
      if (!error_) error_ = Error{ErrorKind::BadGrammar, t.error().message()};
      return {};
    }
    return std::move(*t);
  }

  Rule& new_rule() {
    auto& slot = graph_.rules_.emplace_back(std::make_unique<Rule>());
    slot->id = static_cast<int>(graph_.rules_.size() - 1);
    return *slot;
  }

  const Rule* compile(const GrammarInstance& instance, const RawRule& raw,
                      const RepositoryChain& chain) {
    const auto key = std::pair(&instance, &raw);
    if (auto it = compiled_.find(key); it != compiled_.end()) return it->second;
    Rule& rule = new_rule();
    // Entered before any of its parts is compiled. A rule that includes itself, directly or
    // through others, then gets this unfinished rule back; otherwise the recursion would not end.
    compiled_.emplace(key, &rule);
    rule.name = names(raw.name);
    // A non-empty match decides first, even beside a begin. An empty match counts as none, and a
    // rule with neither match nor begin only groups others.
    if (raw.match && !raw.match->empty()) {
      rule.kind = RuleKind::Match;
      rule.pattern = std::make_unique<Pattern>(*raw.match, rule.id);
      rule.captures = compile_captures(raw.captures, instance, chain);
    } else if (!raw.begin) {
      rule.kind = RuleKind::IncludeOnly;
      rule.content_name = names(raw.content_name);
      // `inner` lives in this stack frame. That is enough, since chains are only used during the
      // nested calls and are not stored in any rule.
      const RepositoryChain inner{raw.repository ? &*raw.repository : nullptr, &chain, &instance};
      const RepositoryChain& use = raw.repository ? inner : chain;
      if (raw.has_patterns) {
        std::tie(rule.patterns, rule.has_missing_patterns) = compile_patterns(raw.patterns, use);
      } else if (raw.include && !raw.include->empty()) {
        // A lone include, as in a repository entry that only points elsewhere, becomes a list of
        // one, so that it is resolved and reported as missing in the same way.
        RawRule& only = synthetic_.emplace_back();
        only.include = raw.include;
        std::tie(rule.patterns, rule.has_missing_patterns) = compile_patterns({&only}, use);
      }
    } else {
      // A non-empty while takes precedence over an end given beside it.
      const bool is_while = raw.while_ && !raw.while_->empty();
      rule.kind = is_while ? RuleKind::BeginWhile : RuleKind::BeginEnd;
      rule.content_name = names(raw.content_name);
      rule.pattern = std::make_unique<Pattern>(*raw.begin, rule.id);
      // `captures` serves both ends of the rule unless the specific key is present. Even an empty
      // beginCaptures object counts as present and shuts it out.
      rule.captures =
          compile_captures(raw.begin_captures ? raw.begin_captures : raw.captures, instance, chain);
      if (is_while) {
        // End and while patterns carry fixed negative ids instead of the rule's own, so a match on
        // them cannot be mistaken for one that begins a rule.
        rule.end_or_while = std::make_unique<Pattern>(*raw.while_, kWhileRuleId);
        rule.end_captures = compile_captures(raw.while_captures ? raw.while_captures : raw.captures,
                                             instance, chain);
      } else {
        rule.end_or_while = std::make_unique<Pattern>(raw.end.value_or(""), kEndRuleId);
        rule.end_captures =
            compile_captures(raw.end_captures ? raw.end_captures : raw.captures, instance, chain);
        rule.apply_end_pattern_last = raw.apply_end_pattern_last;
      }
      if (raw.has_patterns) {
        // Includes here resolve through the surrounding chain; only the include-only branch adds a
        // rule's own repository to it.
        std::tie(rule.patterns, rule.has_missing_patterns) = compile_patterns(raw.patterns, chain);
      }
    }
    // Set last, because only from now on may compile_patterns judge the rule by its empty pattern
    // list.
    rule.built = true;
    return &rule;
  }

  RuleGraph& graph_;
  const GrammarLookup& lookup_;
  // A deque, because chains, externals_ and the keys of compiled_ hold addresses of its elements.
  std::deque<GrammarInstance> instances_;
  std::deque<RawRule> synthetic_;
  const GrammarInstance* root_ = nullptr;
  std::unordered_map<std::string, const GrammarInstance*> externals_;
  // The instance is part of the key because $self and the repositories differ with it: the same
  // raw rule reached through two instances gives two rules.
  std::map<std::pair<const GrammarInstance*, const RawRule*>, const Rule*> compiled_;
  // A set, so each missing include is listed once and in sorted order.
  std::set<std::string> missing_;
  std::optional<Error> error_;
};

std::expected<std::unique_ptr<RuleGraph>, Error> RuleGraph::build(const RawGrammar& root,
                                                                  const GrammarLookup& lookup) {
  auto graph = std::make_unique<RuleGraph>();
  RuleGraphBuilder builder(*graph, lookup);
  // On failure the partly built graph is freed with `graph`. On success the builder's instances
  // and chains go away, and the finished rules stay in the graph.
  if (auto built = builder.build(root); !built) return std::unexpected(built.error());
  return graph;
}

}  // namespace korvo::gui::highlight::textmate::internal
