// korvo/gui/highlight/textmate/internal/line_parser.h — the line parser behind `ParseState`: the
// TextMate scan of one line (while conditions of the open rules first, then the earliest match
// of the patterns in force, again and again), kept as the reference engine runs it so that both
// give the same tokens, with limits that turn a runaway line into an error:
//   - searches run under Oniguruma's retry limits;
//   - a line may take kStepsPerByte steps per byte (and kBaseSteps more);
//   - an empty match that would repeat at one position ends the line's scan, by TextMate's rules
//     (a begin that enters itself again there is closed; a match rule that consumes nothing
//     leaves the rest of the line to the rule around it), so no rule matches empty forever;
//   - captures re-parsed with patterns nest at most kMaxCaptureNesting deep.
// Its output is the change of the scope list at each token boundary, as push and pop operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <expected>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "korvo/gui/highlight/textmate/internal/regex.h"
#include "korvo/gui/highlight/textmate/internal/rule_graph.h"
#include "korvo/gui/highlight/textmate/internal/shared_list.h"
#include "korvo/gui/highlight/textmate/scope.h"

namespace korvo::gui::highlight::textmate::internal {

// Scanning steps a line may take. A step either consumes text or opens or closes a rule; the
// grammars of the set take at most 1.6 steps per byte and 40 steps beyond the line's length on
// the 480 files of the reference check, so these leave a wide margin.
inline constexpr std::size_t kStepsPerByte = 8;
inline constexpr std::size_t kBaseSteps = 1024;
inline constexpr int kMaxCaptureNesting = 32;

struct ScopeNode {
  Ref<ScopeNode> parent;
  Scope scope;
  std::uint32_t depth = 1;
  std::uint32_t refs = 0;
};
using ScopeList = Ref<ScopeNode>;

// One rule in force. Enter and anchor positions belong to the line they were set on (`line`);
// on a later line they read as unset.
struct FrameNode {
  Ref<FrameNode> parent;
  const Rule* rule = nullptr;
  int enter_pos = -1;
  int anchor_pos = -1;
  std::uint64_t line = 0;
  bool begin_captured_eol = false;
  std::shared_ptr<const std::string> end_rule;  // end or while source with its words filled in
  ScopeList name_scopes, content_scopes;
  std::uint32_t refs = 0;
};
using Frame = Ref<FrameNode>;

// The part of a parser's state that carries from one line to the next. The positions kept in
// frames belong to the line that set them, so they are not part of it.
struct ParserSnapshot {
  const RuleGraph* graph = nullptr;
  Frame stack;
  ScopeList emitted;
  std::uint64_t line = 0;
};

// Whether the next lines parse alike from `a` and from `b`: the same rules in force, with the
// same scopes and end patterns, and the same scopes left on the caller's stack.
bool same_state(const ParserSnapshot& a, const ParserSnapshot& b);

class LineParser {
 public:
  explicit LineParser(const RuleGraph& graph) : graph_(graph) {}

  // The operations of `line` (its text with the final "\n"). After an error the parser is as new.
  std::expected<LineOps, Error> parse_line(std::string_view line);

  // Null at the start of a text.
  std::shared_ptr<const ParserSnapshot> snapshot() const;
  void restore(const ParserSnapshot* snapshot);

 private:
  struct ScannerKey {
    const Rule* rule;
    int variant;
    bool while_list;
    bool back_referencing;
    std::string resolved;  // the filled-in end or while source of a back-referencing list
    friend bool operator==(const ScannerKey&, const ScannerKey&) = default;
  };
  struct ScannerKeyHash {
    std::size_t operator()(const ScannerKey& k) const;
  };

  struct WhileResult {
    Frame stack;
    std::size_t line_pos;
    int anchor_pos;
    bool first_line;
  };

  std::expected<void, Error> tokenize(std::string_view text, bool first_line, std::size_t line_pos,
                                      Frame& stack, bool check_while, int nesting);
  std::expected<WhileResult, Error> check_while_conditions(std::string_view text, bool first_line,
                                                           std::size_t line_pos, Frame stack);
  std::expected<void, Error> handle_captures(std::string_view text, bool first_line,
                                             const Frame& stack,
                                             const std::vector<const Rule*>& rules,
                                             const std::vector<Capture>& captures, int nesting);
  std::expected<std::optional<ScanMatch>, Error> scan(const Frame& frame, bool while_list,
                                                      std::string_view text, std::size_t pos,
                                                      bool allow_a, bool allow_g);
  std::expected<Scanner*, Error> scanner_for(const Rule& rule, int variant, bool while_list,
                                             const std::string* resolved);

  std::expected<ScopeList, Error> push_name(ScopeList list, const NameTemplate& name,
                                            std::string_view text,
                                            const std::vector<Capture>& captures);
  Frame push_frame(const Frame& parent, const Rule& rule, int enter_pos, int anchor_pos,
                   bool captured_eol, ScopeList name_scopes, ScopeList content_scopes) const;
  int enter_pos(const FrameNode& f) const { return f.line == line_ ? f.enter_pos : -1; }
  int anchor_pos(const FrameNode& f) const { return f.line == line_ ? f.anchor_pos : -1; }
  bool has_same_rule_as(const Frame& before, const FrameNode& pushed) const;

  // The token boundary at the end of the text scanned so far: the scopes that hold from the
  // previous boundary to `end`.
  void produce(const ScopeList& scopes, std::size_t end);
  void reset();

  const RuleGraph& graph_;
  Frame stack_;        // the rules in force after the last line; null before the first
  ScopeList emitted_;  // the scopes the operations so far leave on the caller's stack
  std::uint64_t line_ = 0;
  MatchParams params_;
  std::unordered_map<ScannerKey, Scanner, ScannerKeyHash> scanners_;
  std::size_t back_referencing_scanners_ = 0;

  // Per line.
  LineOps* ops_ = nullptr;
  std::size_t last_end_ = 0;
  std::size_t steps_left_ = 0;
  std::vector<const ScopeNode*> pushes_;
  std::vector<Scope> scratch_;
};

}  // namespace korvo::gui::highlight::textmate::internal
