// korvo/gui/text_input/probe.h — the engine of `korvo-text-probe`: one editing field driven by
// JSON lines, so that a person or a test can try the editing rules from outside. Each line is one
// operation; the answer is the text, anchor and head afterwards, or an error for that line.
//   {"op":"new","text":"  a\n\n    b","path":"x.py"}
//   {"op":"select","anchor":0,"head":10}
//   {"op":"editor","name":"ToggleComment"}     -> {"text":"  # a\n\n  #   b","anchor":0,"head":14}
// Operations: new (text, path, multi_line), type (text, typed one grapheme cluster at a time;
// code-mode pairing when a path is set), paste (text), enter, backspace and delete (word), undo,
// redo, move (to: left, right, up, down, word_left, word_right, line_start, line_end, text_start,
// text_end; extend), select (anchor, head), editor (name, with or without "editor::").
// Every operation takes an optional "at_ms", the instant of the injected clock in milliseconds.
#pragma once

#include <string>
#include <string_view>

#include "korvo/gui/text_input/shared_text.h"

namespace korvo::gui::text_input {

// Longest input line the probe reads; longer lines are refused rather than buffered.
inline constexpr std::size_t kProbeLineLimit = 1 << 20;

class TextProbe {
 public:
  // Runs one JSON line and returns the answer line (without "\n").
  std::string run(std::string_view line);

 private:
  SharedText field_;
  std::string path_;  // the file kind for editor operations; empty for a plain field
  bool multi_line_ = true;
  Instant now_{};
};

}  // namespace korvo::gui::text_input
