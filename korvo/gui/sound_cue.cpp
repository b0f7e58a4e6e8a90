// korvo/gui/sound_cue.cpp — cue synthesis and playback through the desktop's player.
#include "korvo/gui/sound_cue.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <span>
#include <system_error>
#include <thread>

#include "korvo_client/child_process.h"
#include "korvo_client/command.h"
#include "korvo_client/log.h"
#include "korvo_client/unique_fd.h"

namespace korvo::gui {
namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kSampleRate = 22050;
// Samples of the linear fade at each end of a tone, so that tones start and stop without clicks.
constexpr std::uint32_t kFade = 110;

enum class Wave { Square, Triangle, Pulse };

struct Voice {
  Wave wave;
  float level;  // square and triangle: A; pulse: the high level H
  float low;    // pulse only: the low level L
};

// A tone (frequency > 0) or a pause (frequency 0) of `samples` samples.
struct Segment {
  float frequency;
  std::uint32_t samples;
};

Voice voice_of(CueKind cue, CueStyle style) {
  const bool done = cue == CueKind::Done;
  switch (style) {
    case CueStyle::Retro:
      return {Wave::Square, done ? 0.22f : 0.2f, 0.0f};
    case CueStyle::Soft:
      return {Wave::Triangle, done ? 0.14f : 0.13f, 0.0f};
    case CueStyle::Pulse:
      return {Wave::Pulse, done ? 0.19f : 0.2f, done ? 0.0665f : 0.07f};
  }
  return {Wave::Square, 0.0f, 0.0f};
}

std::span<const Segment> segments_of(CueKind cue, CueStyle style) {
  // Lengths are the durations in seconds times 22050, cut to whole samples.
  static constexpr Segment kRetroDone[] = {
      {523.25f, 1984}, {659.25f, 1984}, {783.99f, 1984}, {1046.5f, 3969}};
  static constexpr Segment kRetroBlocked[] = {{392.0f, 2646}, {0.0f, 1212}, {293.66f, 3969}};
  static constexpr Segment kSoftDone[] = {{523.25f, 3307}, {783.99f, 5071}};
  static constexpr Segment kSoftBlocked[] = {{440.0f, 2756}, {0.0f, 1984}, {440.0f, 2756}};
  static constexpr Segment kPulseDone[] = {{659.25f, 1543}, {0.0f, 771}, {987.77f, 2646}};
  static constexpr Segment kPulseBlocked[] = {
      {329.63f, 1874}, {0.0f, 1212}, {329.63f, 1874}, {0.0f, 1212}, {329.63f, 2646}};
  const bool done = cue == CueKind::Done;
  switch (style) {
    case CueStyle::Retro:
      return done ? std::span<const Segment>(kRetroDone) : kRetroBlocked;
    case CueStyle::Soft:
      return done ? std::span<const Segment>(kSoftDone) : kSoftBlocked;
    case CueStyle::Pulse:
      return done ? std::span<const Segment>(kPulseDone) : kPulseBlocked;
  }
  return {};
}

float wave_at(const Voice& v, float p) {
  switch (v.wave) {
    case Wave::Square:
      return p < 0.5f ? v.level : -v.level;
    case Wave::Triangle:
      return v.level * (1.0f - 4.0f * std::abs(p - 0.5f));
    case Wave::Pulse:
      return p < 0.22f ? v.level : -v.low;
  }
  return 0.0f;
}

void put_u16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v & 0xFF));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void put_tag(std::vector<std::uint8_t>& out, std::string_view tag) {
  out.insert(out.end(), tag.begin(), tag.end());
}

void append_tone(std::vector<std::uint8_t>& out, const Voice& voice, const Segment& s) {
  const auto n_total = static_cast<float>(s.samples);
  for (std::uint32_t n = 0; n < s.samples; ++n) {
    const float phase = static_cast<float>(n) * s.frequency / static_cast<float>(kSampleRate);
    const float p = phase - std::floor(phase);
    const float fade = static_cast<float>(kFade);
    const float envelope = std::min(std::min(static_cast<float>(n), fade) / fade,
                                    std::min(n_total - static_cast<float>(n), fade) / fade);
    const float value = std::trunc(wave_at(voice, p) * envelope * 32767.0f);
    const auto sample = static_cast<std::int16_t>(std::clamp(value, -32768.0f, 32767.0f));
    put_u16(out, static_cast<std::uint16_t>(sample));
  }
}

// Counts the process's cue files so that two cues never share a name.
std::atomic<std::uint64_t> cue_counter{0};

bool is_executable_file(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec) && ::access(path.c_str(), X_OK) == 0;
}

bool write_all(int fd, std::span<const std::uint8_t> bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes = bytes.subspan(static_cast<std::size_t>(n));
  }
  return true;
}

// The private folder and the cue file in it; both removed when dropped.
class PrivateCueFile {
 public:
  PrivateCueFile() {
    std::error_code ec;
    const fs::path base = fs::temp_directory_path(ec);
    std::string pattern = ((ec ? fs::path("/tmp") : base) / "korvo-cue-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) return;
    dir_ = pattern;
    file_ = dir_ / fmt::format("korvo-cue-{}-{}.wav", ::getpid(), cue_counter.fetch_add(1));
  }
  PrivateCueFile(const PrivateCueFile&) = delete;
  PrivateCueFile& operator=(const PrivateCueFile&) = delete;
  ~PrivateCueFile() {
    if (dir_.empty()) return;
    std::error_code ec;
    fs::remove(file_, ec);
    fs::remove(dir_, ec);
  }

  // Writes the bytes to a new owner-only file; false when the folder or file failed.
  bool write(std::span<const std::uint8_t> bytes) const {
    if (dir_.empty()) return false;
    korvo_client::UniqueFd fd(
        ::open(file_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600));
    return fd.get() >= 0 && write_all(fd.get(), bytes);
  }
  const fs::path& path() const { return file_; }

 private:
  fs::path dir_;
  fs::path file_;
};

}  // namespace

std::string_view cue_name(CueKind cue) { return cue == CueKind::Done ? "Done" : "Blocked"; }

std::string_view style_name(CueStyle style) {
  switch (style) {
    case CueStyle::Retro:
      return "Retro";
    case CueStyle::Soft:
      return "Soft";
    case CueStyle::Pulse:
      return "Pulse";
  }
  return "Retro";
}

std::vector<std::uint8_t> cue_wav(CueKind cue, CueStyle style) {
  const Voice voice = voice_of(cue, style);
  const auto segments = segments_of(cue, style);
  std::uint32_t samples = 0;
  for (const Segment& s : segments) samples += s.samples;
  const std::uint32_t data_bytes = samples * 2;

  std::vector<std::uint8_t> out;
  out.reserve(44 + data_bytes);
  put_tag(out, "RIFF");
  put_u32(out, data_bytes + 36);
  put_tag(out, "WAVE");
  put_tag(out, "fmt ");
  put_u32(out, 16);
  put_u16(out, 1);  // PCM
  put_u16(out, 1);  // channels
  put_u32(out, kSampleRate);
  put_u32(out, kSampleRate * 2);  // bytes per second
  put_u16(out, 2);                // bytes per sample frame
  put_u16(out, 16);               // bits per sample
  put_tag(out, "data");
  put_u32(out, data_bytes);
  for (const Segment& s : segments) {
    if (s.frequency > 0.0f) {
      append_tone(out, voice, s);
    } else {
      out.insert(out.end(), std::size_t{s.samples} * 2, 0);
    }
  }
  return out;
}

std::optional<fs::path> find_sound_player() {
  static constexpr std::string_view kPlayers[] = {"pw-play", "paplay", "aplay"};
  const char* path_env = std::getenv("PATH");
  if (path_env == nullptr) return std::nullopt;
  for (const std::string_view player : kPlayers) {
    std::string_view rest(path_env);
    while (true) {
      const auto colon = rest.find(':');
      const std::string_view entry = rest.substr(0, colon);
      // An empty entry means the current folder; no one asks for a player from there.
      if (!entry.empty()) {
        fs::path candidate = fs::path(entry) / player;
        if (is_executable_file(candidate)) return candidate;
      }
      if (colon == std::string_view::npos) break;
      rest.remove_prefix(colon + 1);
    }
  }
  return std::nullopt;
}

void play_sound_file(std::vector<std::uint8_t> wav) {
  const auto player = find_sound_player();
  if (!player) {
    korvo_client::log::debug(
        "korvo::gui::sound_cue",
        "no sound player (pw-play, paplay or aplay) is installed; cue skipped");
    return;
  }
  const PrivateCueFile file;
  if (!file.write(wav)) return;
  // The player's output and exit status are of no use to anyone: a failed cue stays silent.
  (void)korvo_client::child_process::run(korvo_client::Command(*player).arg(file.path().string()),
                                         4096);
}

void play_cue(CueKind cue, CueStyle style) {
  std::vector<std::uint8_t> wav = cue_wav(cue, style);
  try {
    std::thread(play_sound_file, std::move(wav)).detach();
  } catch (const std::system_error&) {
    // No thread to play on: the cue is dropped, as any other playback failure is.
  }
}

}  // namespace korvo::gui
