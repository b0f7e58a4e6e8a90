// korvo_client/codec_bench.cpp — the cost of the client's hot path: decoding a full 250x80 screen
// and applying a 2,000-cell diff, with the text mix a busy terminal shows (mostly ASCII, some CJK
// and emoji, colours changing every few cells).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "korvo_client/codec.h"

namespace {

namespace frame = korvo_protocol::frame;
namespace sm = korvo_client::server_message;
using korvo_client::codec::decode_server;

constexpr std::uint16_t kWidth = 250;
constexpr std::uint16_t kHeight = 80;

std::string symbol_at(std::size_t i) {
  static const char* const kWide[] = {"\u4e2d", "\u6587", "\u65e5", "\u672c"};
  static const char* const kEmoji[] = {"\U0001F44D", "\U0001F680", "\u2764\uFE0F",
                                       "\U0001F468\u200D\U0001F4BB"};
  if (i % 97 == 0) return kEmoji[(i / 97) % 4];
  if (i % 23 == 0) return kWide[(i / 23) % 4];
  if (i % 11 == 0) return "";
  return std::string(1, static_cast<char>('!' + i % 90));
}

frame::FrameData full_frame() {
  frame::FrameData f;
  f.width = kWidth;
  f.height = kHeight;
  f.cells.reserve(std::size_t{kWidth} * kHeight);
  for (std::size_t i = 0; i < std::size_t{kWidth} * kHeight; ++i) {
    const auto hue = static_cast<std::uint32_t>(i / 7);
    f.cells.push_back({symbol_at(i), i % 5 == 0 ? 0u : 0x01000000u | (hue % 256),
                       i % 3 == 0 ? 0u : 0x02000000u | (hue * 0x010203u & 0xFFFFFFu),
                       static_cast<std::uint16_t>(i % 13 == 0 ? 64 : 0)});
  }
  f.hyperlinks = {{10, 40, "https://example.com/issue/1"}};
  f.cursor = frame::Cursor{12, 40};
  f.cursor_visible = true;
  return f;
}

// 2,000 changed cells in runs of 40 spread over the screen.
frame::FrameDiff diff_of_2000() {
  frame::FrameDiff d{kWidth, kHeight, {}, frame::Cursor{0, 0}, true};
  for (std::uint32_t run = 0; run < 50; ++run) {
    frame::DiffRun r{run * 397, 0x01000000u | run, 0, 0, {}};
    for (std::uint32_t k = 0; k < 40; ++k) r.symbols.push_back(symbol_at(run * 40 + k + 1));
    d.runs.push_back(std::move(r));
  }
  return d;
}

std::vector<std::uint8_t> encoded(const korvo_client::ServerMessage& msg) {
  std::vector<std::uint8_t> out;
  korvo_client::codec::encode(msg, out);
  return out;
}

void BM_DecodeFullFrame(benchmark::State& state) {
  const auto bytes = encoded(sm::FrameData{full_frame()});
  for (auto _ : state) {
    auto msg = decode_server(bytes);
    benchmark::DoNotOptimize(msg);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
  state.counters["payload_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_DecodeFullFrame);

void BM_DecodeAndApplyDiff(benchmark::State& state) {
  frame::FrameData screen = full_frame();
  const auto bytes = encoded(sm::FrameDiff{diff_of_2000()});
  for (auto _ : state) {
    auto msg = decode_server(bytes);
    auto applied = screen.apply_diff(std::get<sm::FrameDiff>(*msg).diff);
    benchmark::DoNotOptimize(applied);
  }
  state.counters["payload_bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_DecodeAndApplyDiff);

void BM_ApplyDiff(benchmark::State& state) {
  frame::FrameData screen = full_frame();
  const frame::FrameDiff diff = diff_of_2000();
  for (auto _ : state) {
    auto applied = screen.apply_diff(diff);
    benchmark::DoNotOptimize(applied);
  }
}
BENCHMARK(BM_ApplyDiff);

void BM_EncodeFullFrame(benchmark::State& state) {
  const korvo_client::ServerMessage msg = sm::FrameData{full_frame()};
  std::vector<std::uint8_t> out;
  for (auto _ : state) {
    out.clear();
    korvo_client::codec::encode(msg, out);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_EncodeFullFrame);

}  // namespace
