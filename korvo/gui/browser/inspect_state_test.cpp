#include "korvo/gui/browser/inspect_state.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "korvo/gui/browser/browser_test_support.h"
#include "korvo_client/json.h"

namespace korvo::gui::browser {
namespace {

using korvo_client::Json;
using testing::SlotProbe;

void post_logs(InspectState& state, int count, std::string_view text = "line") {
  for (int i = 1; i <= count; ++i) {
    state.on_message(
        fmt::format(R"({{"t":"log","level":"info","at":{},"text":"{} {}"}})", i, text, i));
  }
}

// The data of a read as compact JSON.
std::string read(InspectState& state, ctl::PageOp op) {
  auto reply = state.read_capture(op);
  if (!reply) return "none";
  return reply->data ? reply->data->dump() : "no data";
}

std::string first_text(InspectState& state, ctl::op::Console op) {
  auto reply = state.read_capture(op);
  const Json& messages = (*reply->data)["messages"];
  return messages.empty() ? "" : messages[0]["text"].get<std::string>();
}

TEST(InspectStateCapture, RecordsAreNormalisedBoundedAndRead) {
  {
    SCOPED_TRACE("the 501st console record drops the first");
    InspectState state;
    post_logs(state, 501);
    const auto data = *state.read_capture(ctl::op::Console{.limit = 10000})->data;
    EXPECT_EQ(data["total"], 500);
    EXPECT_EQ(data["shown"], 500);
    EXPECT_EQ(data["messages"][0]["text"], "line 2");
  }
  {
    SCOPED_TRACE("levels, a missing at and a capped text");
    InspectState state;
    state.on_message(R"({"t":"log","level":"trace","text":"t"})");
    state.on_message(R"({"t":"log","level":"warn","at":-4,"text":5})");
    state.on_message(
        fmt::format(R"({{"t":"log","level":"error","at":7,"text":"{}"}})", std::string(2001, 'x')));
    EXPECT_EQ(read(state, ctl::op::Console{}),
              fmt::format(R"({{"total":3,"shown":3,"messages":[)"
                          R"({{"at":0,"level":"log","text":"t"}},)"
                          R"({{"at":0,"level":"warn","text":""}},)"
                          R"({{"at":7,"level":"error","text":"{}…"}}]}})",
                          std::string(2000, 'x')));
  }
  {
    SCOPED_TRACE("network statuses and optional keys");
    InspectState state;
    state.on_message(R"({"t":"net","at":1,"kind":"fetch","method":"GET","url":"https://A/x",)"
                     R"("status":1000,"ms":3,"type":"text/html","size":10})");
    state.on_message(R"({"t":"net","kind":"xhr","method":"POST","url":"https://b/",)"
                     R"("status":"x","ms":-1,"error":"failed","size":-2})");
    state.on_message(R"({"t":"net","url":"https://c/","status":404})");
    EXPECT_EQ(read(state, ctl::op::Network{}),
              R"({"total":3,"shown":3,"requests":[)"
              R"({"at":1,"kind":"fetch","method":"GET","url":"https://A/x","status":null,"ms":3,)"
              R"("type":"text/html","size":10},)"
              R"({"at":0,"kind":"xhr","method":"POST","url":"https://b/","status":null,"ms":null,)"
              R"("error":"failed"},)"
              R"({"at":0,"kind":"","method":"","url":"https://c/","status":404,"ms":null}]})");
  }
  {
    SCOPED_TRACE("limits show the newest, oldest first");
    InspectState state;
    post_logs(state, 150);
    const struct {
      std::optional<std::uint32_t> limit;
      std::string shown;
      std::string first;
    } kLimits[] = {{0, "1", "line 150"},
                   {std::nullopt, "100", "line 51"},
                   {10000, "150", "line 1"},
                   {3, "3", "line 148"}};
    for (const auto& l : kLimits) {
      const auto data = *state.read_capture(ctl::op::Console{.limit = l.limit})->data;
      EXPECT_EQ(data["shown"].dump(), l.shown);
      EXPECT_EQ(first_text(state, ctl::op::Console{.limit = l.limit}), l.first);
    }
  }
  {
    SCOPED_TRACE("an upper-case filter matches a lower-case url; clear empties everything");
    InspectState state;
    state.on_message(R"({"t":"net","url":"https://api.example/users"})");
    state.on_message(R"({"t":"net","url":"https://cdn.example/app.js"})");
    EXPECT_EQ(read(state, ctl::op::Network{.clear = true, .filter = "API"}),
              R"({"total":1,"shown":1,"requests":[{"at":0,"kind":"","method":"",)"
              R"("url":"https://api.example/users","status":null,"ms":null}]})");
    EXPECT_EQ(read(state, ctl::op::Network{}), R"({"total":0,"shown":0,"requests":[]})");
  }
  {
    SCOPED_TRACE("other operations are not read here; junk is ignored");
    InspectState state;
    EXPECT_EQ(read(state, ctl::op::Snapshot{}), "none");
    for (std::string_view junk : {"", "[1]", "{\"t\":5}", "{\"t\":\"log\"", "{\"t\":\"what\"}"}) {
      state.on_message(junk);
    }
    state.on_message(std::string(kMaxMessageBytes + 1, ' '));
    EXPECT_EQ(read(state, ctl::op::Console{}), R"({"total":0,"shown":0,"messages":[]})");
  }
  {
    SCOPED_TRACE("a body over the limit changes nothing");
    InspectState state;
    std::string body = R"({"t":"log","text":")";
    body += std::string(kMaxMessageBytes, 'x') + "\"}";
    state.on_message(body);
    state.on_message(R"({"t":"user"})");
    EXPECT_EQ(read(state, ctl::op::Console{}), R"({"total":0,"shown":0,"messages":[]})");
    EXPECT_TRUE(state.touched.exchange(false));
  }
}

TEST(InspectStateCalls, RegistryAnswersEvictsAndResets) {
  {
    SCOPED_TRACE("answers by id; ok must be the boolean true");
    InspectState state;
    SlotProbe a = SlotProbe::make(), b = SlotProbe::make(), c = SlotProbe::make();
    EXPECT_EQ(state.register_call(a.slot), 1u);
    EXPECT_EQ(state.register_call(b.slot), 2u);
    EXPECT_EQ(state.register_call(c.slot), 3u);
    state.on_message(R"({"t":"r","id":1,"ok":true,"v":{"n":1}})");
    state.on_message(R"({"t":"r","id":1,"ok":true,"v":"again"})");  // no longer pending
    state.on_message(R"({"t":"r","id":2,"ok":"true","v":1})");
    state.on_message(
        fmt::format(R"({{"t":"r","id":3,"ok":false,"e":"{}"}})", std::string(501, 'e')));
    state.on_message(R"({"t":"r","id":99,"ok":true})");
    EXPECT_EQ(a.answer(), R"({"ok":true,"data":{"n":1}})");
    EXPECT_EQ(b.answer(), R"({"ok":false,"error":"the script failed"})");
    EXPECT_EQ(c.answer(), fmt::format(R"({{"ok":false,"error":"{}…"}})", std::string(500, 'e')));
  }
  {
    SCOPED_TRACE("the 33rd call evicts the lowest id unanswered");
    InspectState state;
    std::vector<SlotProbe> probes;
    for (int i = 0; i < 33; ++i) {
      probes.push_back(SlotProbe::make());
      state.register_call(probes.back().slot);
      probes.back().slot.reset();
    }
    EXPECT_EQ(probes[0].answer(), "dropped");
    EXPECT_EQ(probes[1].answer(), "open");
    state.fail_call(33, "could not reach the page: gone");
    EXPECT_EQ(probes[32].answer(), R"({"ok":false,"error":"could not reach the page: gone"})");
  }
  {
    SCOPED_TRACE("a navigation fails three pending calls and ignores their late replies");
    InspectState state;
    std::vector<SlotProbe> probes;
    for (int i = 0; i < 3; ++i) {
      probes.push_back(SlotProbe::make());
      state.register_call(probes.back().slot);
    }
    state.on_navigated();
    EXPECT_TRUE(state.is_loading());
    state.on_message(R"({"t":"r","id":1,"ok":true,"v":1})");
    for (const SlotProbe& p : probes) {
      EXPECT_EQ(p.answer(), fmt::format(R"({{"ok":false,"error":"{}"}})", kNavigatedAway));
    }
  }
  {
    SCOPED_TRACE("after a reset the next id is 1");
    InspectState state;
    SlotProbe a = SlotProbe::make();
    state.register_call(a.slot);
    state.register_call(a.slot);
    state.reset();
    EXPECT_EQ(a.answer(), R"({"ok":false,"error":"the tab was closed"})");
    EXPECT_EQ(state.register_call(SlotProbe::make().slot), 1u);
  }
}

TEST(InspectStatePicks, QueuedUpToEightWithCleanedTexts) {
  InspectState state;
  state.on_message(R"({"t":"pick","selector":"  ","label":"x"})");  // no selector: ignored
  state.on_message(R"({"t":"pick","selector":"#go\n\tnow","label":"button#go","text":"Go\u0000!",)"
                   R"("html":5,"x":1,"y":2,"w":3,"h":4})");
  state.on_message(R"({"t":"pick_end"})");
  for (int i = 0; i < 8; ++i) state.on_message(R"({"t":"pick_end"})");
  const auto picks = state.take_queued();
  ASSERT_EQ(picks.size(), 8u);
  EXPECT_EQ(picks[0],
            QueuedPick(PickedElement{.selector = "#go now", .label = "button#go", .text = "Go !"}));
  EXPECT_EQ(picks[1], QueuedPick(PickEnded{}));
  EXPECT_TRUE(state.take_queued().empty());
}

TEST(CleanText, CollapsesControlsAndWhiteSpaceThenCaps) {
  const struct {
    std::string_view text;
    std::size_t cap;
    std::string_view cleaned;
  } kCases[] = {
      {" a\n\t b \u0085", 10, "a b"}, {"\u00a0\u3000", 10, ""}, {"abcdef", 3, "abc…"},
      {"ab cd", 3, "ab …"},           {"ab   ", 2, "ab"},       {"ééé", 2, "éé…"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(clean_text(c.text, c.cap), c.cleaned);
  }
  EXPECT_EQ(clip_chars("ééé", 3), "ééé");
  EXPECT_EQ(clip_chars("ééé", 2), "éé…");
}

}  // namespace
}  // namespace korvo::gui::browser
