// korvo/gui/sound_cue.h — the short sounds that the daemon asks for (an agent is done, or waits
// for a person): synthesised here as a small WAV recording and played by the desktop's sound
// player on a thread of their own, so that the caller (the window's event pump, the command
// line's sound test) never waits for the sound.
//   play_cue(CueKind::Done, CueStyle::Soft);
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace korvo::gui {

enum class CueKind : std::uint8_t { Done = 0, Blocked = 1 };
enum class CueStyle : std::uint8_t { Retro = 0, Soft = 1, Pulse = 2 };

// "Done", "Blocked"; "Retro", "Soft", "Pulse".
std::string_view cue_name(CueKind cue);
std::string_view style_name(CueStyle style);

// The cue as a WAV file's bytes: 22050 samples a second, one channel, 16-bit PCM; its tones and
// pauses, waves and levels are fixed per style and cue.
std::vector<std::uint8_t> cue_wav(CueKind cue, CueStyle style);

// Builds the recording on the calling thread, then plays it with play_sound_file on a new
// detached thread and returns at once. Cues that arrive close together overlap.
void play_cue(CueKind cue, CueStyle style);

// The first of "pw-play", "paplay" and "aplay" found as an executable file on PATH.
std::optional<std::filesystem::path> find_sound_player();

// Plays WAV bytes to the end and waits for that: writes them as "korvo-cue-<pid>-<n>.wav" (n
// counts the process's cues from 0) into a new private folder (0700, made with mkdtemp) in the
// system's temporary folder, runs the player on it, then removes file and folder. Without a
// player the sound is skipped and a debug record says so; every other failure is silent.
void play_sound_file(std::vector<std::uint8_t> wav);

}  // namespace korvo::gui
