// korvo/gui/tolka_chat/chat_rows_bench.cpp — a warm frame of the chat page's line list: 60 rows
// in view, each with Markdown text and two tool calls (one open), drawn and laid out again with
// nothing changed (the block cache and the text layouts warm).
#include <benchmark/benchmark.h>

#include <fmt/format.h>

#include <memory>

#include "korvo/gui/markdown/render.h"
#include "korvo/gui/style/theme.h"
#include "korvo/gui/tolka_chat/chat_list_view.h"
#include "korvo/gui/tolka_chat/chat_state.h"
#include "korvo/gui/tolka_chat/chat_sync.h"
#include "korvo/settings.h"
#include "korvo_ui/harness.h"

namespace {

namespace tk = korvo_client::tolka;
using korvo::gui::ChatSocial;
namespace chat = korvo::gui::tolka_chat;

// Used both for the conversation and for the ids expanded below, so the ids from "a0" to "a59"
// exist in both. Each row adds two transcript items, 120 in all.
constexpr std::size_t kRows = 60;

std::shared_ptr<ChatSocial> conversation() {
  auto s = std::make_shared<ChatSocial>();
  s->open = korvo::gui::chat_rows::AgentThread{"d1", "a1"};
  std::uint64_t id = 1;
  for (std::size_t i = 0; i < kRows; ++i) {
    tk::TranscriptItem said;
    said.id = id++;
    said.at = 1'700'000'000 + i * 60;
    said.role = tk::ItemRole::Assistant;
    said.text = fmt::format("Step **{}**: ran `make test` and read the _log_.", i);
    // Only the first call gets a result item below; the "b" call stays without one, so a frame
    // covers both cases.
    said.calls = {{fmt::format("a{}", i), "bash", "make test", "make -j4 test"},
                  {fmt::format("b{}", i), "read", "build.log", "{\"path\":\"build.log\"}"}};
    s->lines.push_back(std::move(said));
    tk::TranscriptItem result;
    result.id = id++;
    result.role = tk::ItemRole::Tool;
    // Ties the result to the call by id: the result of row 7 carries "a7".
    result.call_id = fmt::format("a{}", i);
    result.text = "ok\n12 tests passed";
    s->lines.push_back(std::move(result));
  }
  return s;
}

void BM_WarmFrameOfSixtyRows(benchmark::State& bench) {
  // The height allows 200 px for each of 60 rows, 12000 px in all; raising kRows alone would no
  // longer leave that room for every row.
  korvo_ui::TestWindow t{QSizeF(900, 60 * 200)};
  korvo::settings::Settings settings;
  const auto theme = korvo::gui::style::default_theme();
  chat::ChatState state = chat::new_chat_state(t.app(), settings, theme);
  for (std::size_t i = 0; i < kRows; ++i) state.expanded_calls.insert(fmt::format("a{}", i));
  chat::follow_snapshot(state, conversation());
  t.set_root_render([&](korvo_ui::Window&) {
    korvo::gui::markdown::MarkdownLook look{theme, korvo::gui::markdown::text_sizes(13),
                                            "DejaVu Sans", "DejaVu Sans Mono"};
    return korvo_ui::div().size_full().child(
        chat::render_chat_list(state, {std::move(look), 13, {}}).size_full());
  });
  // Both draws run before the timed loop, which keeps the first parsing and layout of the texts
  // out of the measured time.
  t.draw();
  t.draw();
  for (auto _ : bench) t.draw();
}
BENCHMARK(BM_WarmFrameOfSixtyRows)->Unit(benchmark::kMillisecond);

}  // namespace
