// korvo/test_sound.cpp — the sound test of the command line.
#include "korvo/test_sound.h"

#include <fmt/format.h>

#include <thread>

#include "korvo/gui/sound_cue.h"

namespace korvo::test_sound {

void run(std::FILE* out) {
  using gui::CueKind;
  using gui::CueStyle;
  static constexpr std::pair<CueStyle, CueKind> kOrder[] = {
      {CueStyle::Soft, CueKind::Done},  {CueStyle::Soft, CueKind::Blocked},
      {CueStyle::Retro, CueKind::Done}, {CueStyle::Retro, CueKind::Blocked},
      {CueStyle::Pulse, CueKind::Done}, {CueStyle::Pulse, CueKind::Blocked},
  };
  for (const auto& [style, cue] : kOrder) {
    fmt::print(out, "{} · {}\n", gui::style_name(style), gui::cue_name(cue));
    // Each line shows as its cue plays, also when the output is a pipe.
    std::fflush(out);
    gui::play_cue(cue, style);
    // sleep_until on the steady clock resumes after an interruption until the deadline.
    const auto deadline = std::chrono::steady_clock::now() + kCueGap;
    while (std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_until(deadline);
  }
}

}  // namespace korvo::test_sound
