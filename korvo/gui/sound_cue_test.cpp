/*
 * Checks cue recordings by reading their bytes back, and playback by putting a shell script in the
 * player's place. The recording tests count from the 44-byte header and compare header fields,
 * tone borders, fades and levels with worked-out numbers. The playback tests replace PATH for
 * their own duration and call play_sound_file directly, which returns only when the player has
 * finished. What the script saw must be read from its notes, because the cue file is gone by then.
 */
#include "korvo/gui/sound_cue.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fmt/format.h>

#include <filesystem>

#include "testing/captured_log.h"
#include "testing/scoped_env.h"
#include "testing/temp_dir.h"

namespace korvo::gui {
namespace {

// The top byte is widened first: a plain byte promotes to signed int, where a shift by 24 can
// reach the sign bit.
std::uint32_t u32_at(const std::vector<std::uint8_t>& b, std::size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

// Takes a sample index, not a byte offset: index 1984 reads bytes 4012 and 4013. The cast turns
// values from 0x8000 up into negative samples.
std::int16_t sample_at(const std::vector<std::uint8_t>& b, std::size_t index) {
  const std::size_t at = 44 + index * 2;
  return static_cast<std::int16_t>(b[at] | b[at + 1] << 8);
}

// Tone starts are sums of the segment lengths before them, pauses included. Soft Blocked has 2756
// samples of tone and 1984 of pause, so its second tone starts at 4740.
TEST(CueWav, HasTheHeaderAndLengthOfEachCue) {
  const struct {
    CueStyle style;
    CueKind cue;
    std::uint32_t samples;
    std::vector<std::uint32_t> tone_starts;  // sample index where each tone begins
  } kCases[] = {
      {CueStyle::Retro, CueKind::Done, 9921, {0, 1984, 3968, 5952}},
      {CueStyle::Retro, CueKind::Blocked, 7827, {0, 3858}},
      {CueStyle::Soft, CueKind::Done, 8378, {0, 3307}},
      {CueStyle::Soft, CueKind::Blocked, 7496, {0, 4740}},
      {CueStyle::Pulse, CueKind::Done, 4960, {0, 2314}},
      {CueStyle::Pulse, CueKind::Blocked, 8818, {0, 3086, 6172}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(fmt::format("{} {}", style_name(c.style), cue_name(c.cue)));
    const auto wav = cue_wav(c.cue, c.style);
    // Stops here on a wrong size, as the reads below index the bytes without a bounds check.
    ASSERT_EQ(wav.size(), 44 + 2 * std::size_t{c.samples});
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    // The RIFF size leaves out its own 8 leading bytes: 44 - 8 = 36 header bytes plus the samples.
    EXPECT_EQ(u32_at(wav, 4), 2 * c.samples + 36);
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(u32_at(wav, 16), 16u);
    // Two neighbouring 16-bit fields are read as one number, the earlier field in the low half.
    EXPECT_EQ(u32_at(wav, 20), 1u | 1u << 16);  // PCM, one channel
    EXPECT_EQ(u32_at(wav, 24), 22050u);
    EXPECT_EQ(u32_at(wav, 28), 44100u);
    EXPECT_EQ(u32_at(wav, 32), 2u | 16u << 16);  // frame of 2 bytes, 16 bits
    EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
    EXPECT_EQ(u32_at(wav, 40), 2 * c.samples);
    for (const std::uint32_t start : c.tone_starts) {
      // The fade factor is n / 110, so a tone's sample 0 is exactly silent and sample 1 is the
      // first that can be heard.
      EXPECT_EQ(sample_at(wav, start), 0) << "tone at " << start;
      EXPECT_NE(sample_at(wav, start + 1), 0) << "tone at " << start;
    }
    // The last sample of the cue ends a tone: one step of the fade above silence.
    EXPECT_LE(std::abs(sample_at(wav, c.samples - 1)), 32767 / 110 + 1);
    EXPECT_NE(sample_at(wav, c.samples - 1), 0);
  }
  EXPECT_EQ(cue_wav(CueKind::Done, CueStyle::Retro).size(), 19886u);
}

TEST(CueWav, WavesHaveTheirShapeAndLevel) {
  // Mid-tone, past the fade: the envelope is 1.
  const auto soft = cue_wav(CueKind::Done, CueStyle::Soft);
  // Sample 1 is still inside the fade, which scales the value but keeps its sign: p is about
  // 0.024, so the triangle gives about -0.9 of its level.
  EXPECT_LT(sample_at(soft, 1), 0);  // the triangle starts downward
  const auto retro = cue_wav(CueKind::Done, CueStyle::Retro);
  EXPECT_EQ(std::abs(sample_at(retro, 500)), static_cast<int>(0.22f * 32767.0f));

  const auto pulse = cue_wav(CueKind::Done, CueStyle::Pulse);
  int high = 0;
  int low = 0;
  std::int16_t max = 0;
  std::int16_t min = 0;
  // The first tone has 1543 samples and fades over the last 110, so 200 to 1299 lies wholly at
  // full level. That is about 33 periods, enough for the share of high samples to come close to
  // 0.22.
  for (std::size_t n = 200; n < 1300; ++n) {
    const std::int16_t s = sample_at(pulse, n);
    (s > 0 ? high : low) += 1;
    max = std::max(max, s);
    min = std::min(min, s);
  }
  EXPECT_EQ(max, static_cast<std::int16_t>(0.19f * 32767.0f));
  EXPECT_EQ(min, static_cast<std::int16_t>(-0.0665f * 32767.0f));
  EXPECT_NEAR(static_cast<double>(high) / (high + low), 0.22, 0.02);
}

// A fake player on PATH that records where it was asked to play from.
class SoundFileTest : public ::testing::Test {
 protected:
  // The script notes its own name, the path it was given, both modes and a copy of the bytes while
  // the cue file still exists.
  void add_player(const std::string& name) {
    const auto script = bin() / name;
    korvo_testing::write_file(script,
                              fmt::format("#!/bin/sh\n"
                                          "echo {} > '{}/player'\n"
                                          "echo \"$1\" > '{}/played'\n"
                                          "stat -c %a \"$(dirname \"$1\")\" > '{}/dir_mode'\n"
                                          "stat -c %a \"$1\" > '{}/file_mode'\n"
                                          "cp \"$1\" '{}/copy'\n",
                                          name, out(), out(), out(), out(), out()));
    // find_sound_player passes over files without execute permission.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  }
  std::filesystem::path bin() const { return dir_.path() / "bin"; }
  std::string out() const { return dir_.path().string(); }
  std::string recorded(const char* name) const {
    std::string text = korvo_testing::read_file(dir_.path() / name);
    while (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }

  korvo_testing::TempDir dir_;
};

TEST_F(SoundFileTest, PlaysFromAPrivateFolderAndCleansUp) {
  add_player("aplay");
  add_player("paplay");
  std::filesystem::create_directories(bin() / "pw-play");  // not a file: passed over
  // The two leading colons make empty entries, which the search must skip.
  korvo_testing::ScopedEnv env({{"PATH", "::" + bin().string() + ":/usr/bin:/bin"}});
  const auto wav = cue_wav(CueKind::Blocked, CueStyle::Pulse);
  play_sound_file(wav);

  // Player order decides, not the order in which the scripts were added: paplay is tried before
  // aplay.
  EXPECT_EQ(recorded("player"), "paplay");
  EXPECT_EQ(recorded("dir_mode"), "700");
  EXPECT_EQ(recorded("file_mode"), "600");
  const std::filesystem::path played = recorded("played");
  EXPECT_TRUE(played.filename().string().starts_with(fmt::format("korvo-cue-{}-", ::getpid())))
      << played;
  EXPECT_EQ(played.extension(), ".wav");
  EXPECT_EQ(korvo_testing::read_file(dir_.path() / "copy"), std::string(wav.begin(), wav.end()));
  EXPECT_FALSE(std::filesystem::exists(played));
  EXPECT_FALSE(std::filesystem::exists(played.parent_path()));

  // Every cue gets its own name.
  play_sound_file(wav);
  // Only the file names are compared, since the folders differ anyway; the process-wide counter is
  // what sets the names apart.
  EXPECT_NE(std::filesystem::path(recorded("played")).filename(), played.filename());
}

TEST_F(SoundFileTest, WithoutAPlayerTheCueIsSkippedAndLogged) {
  std::filesystem::create_directories(bin());
  korvo_testing::ScopedEnv env({{"PATH", bin().string()}});
  // The message is a debug record, so the capture has to start at that level.
  korvo_testing::CapturedLog log(spdlog::level::debug);
  play_sound_file(cue_wav(CueKind::Done, CueStyle::Soft));
  EXPECT_EQ(log.count("cue skipped"), 1u);
  EXPECT_FALSE(find_sound_player());
}

}  // namespace
}  // namespace korvo::gui
