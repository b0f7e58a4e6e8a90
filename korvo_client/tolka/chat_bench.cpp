// korvo_client/tolka/chat_bench.cpp — lines added to a full thread (500 kept lines, 64 request
// ids) of a chat store on a korvo.db file, as the peer service stores a line it hears: each one
// is a transaction that inserts it, trims the oldest line and request id, and commits. Reported
// as lines per second.
//   build/bench/korvo_client/tolka/korvo_tolka_bench
#include <benchmark/benchmark.h>

#include <string>

#include "korvo_client/tolka/chat.h"
#include "korvo_db/db.h"
#include "testing/temp_dir.h"

namespace {

using korvo_client::tolka::chat::Chats;

void AddReplyingToAFullThread(benchmark::State& state) {
  korvo_testing::TempDir dir;
  auto db = korvo_db::Db::open(dir.path() / "korvo.db");
  if (!db) {
    state.SkipWithError(db.error().message().c_str());
    return;
  }
  auto chats = Chats::open(*db, dir.path());
  const std::string thread(64, 'a');
  const std::string text(120, 'x');
  std::uint64_t n = 0;
  const auto add = [&] {
    return chats->add_replying(thread, text, false, "request-" + std::to_string(++n), thread,
                               std::nullopt, std::nullopt);
  };
  for (std::size_t i = 0; i < korvo_client::tolka::chat::kLineLimit; ++i) (void)add();

  for (auto _ : state) {
    auto added = add();
    if (!added || !*added) {
      state.SkipWithError("a line was not stored");
      return;
    }
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(AddReplyingToAFullThread)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
