// The agent's about and work panes from hand-built agent rows: the about record's names, host,
// model chain, sub-agents and instructions; the work board's cards, routines and closed items on
// a fixed clock, with pixel probes of the marked borders.
#include "korvo/gui/tolka_chat/chat_agent_panes.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <QColor>
#include <QImage>
#include <string>

#include "korvo/gui/tolka_chat/chat_row.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::tolka_chat {
namespace {

namespace tk = korvo_client::tolka;
using chat_rows::AgentRow;

// The instant that every time in the work pane tests is offset from, in milliseconds since 1970,
// so the relative texts do not depend on when the tests run.
constexpr std::uint64_t kNow = 1'800'000'000'000;

// The smallest row the about pane tests start from: an id, a name and a record with only a
// version. Host, models and sub-agents stay empty, so each case adds just what it is about.
AgentRow about_row() {
  AgentRow row;
  row.id = "d1";
  row.name = "studio";
  row.about.emplace();
  row.about->version = "1.2";
  return row;
}

tk::ModelDetail model(std::string name, std::string provider) {
  tk::ModelDetail m;
  m.name = std::move(name);
  m.provider_name = std::move(provider);
  return m;
}

// Draws one pane in a test window of 340 by 900 and looks up its elements by id. The render
// callback captures `this`, so an instance must stay where it was built. The constructor draws
// once, because the lookups need a finished layout.
struct PaneWindow {
  explicit PaneWindow(std::function<korvo_ui::Element(const PaneLook&)> render) {
    t.set_root_render([this, render = std::move(render)](korvo_ui::Window&) {
      return korvo_ui::div()
          .w(korvo_ui::px(340))
          .h(korvo_ui::px(900))
          .bg(style::to_hsla(theme.bg))
          .child(render(PaneLook{theme, 13}));
    });
    t.draw();
  }
  std::string text(std::string_view id) const { return t.text(id).value_or("<none>"); }
  bool has(std::string_view id) const { return t.bounds(id).has_value(); }
  // The colour at the middle of the element's leading border.
  QColor left_border(std::string_view id) {
    const QImage image = t.render_image();
    // Reads the bounds without a check, so the id must belong to an element that was drawn.
    const QRectF r = *t.bounds(id);
    // Half-way down the left edge, clear of the card's rounded corners, where the one-pixel border
    // is a straight line.
    return image.pixelColor(QPoint(static_cast<int>(r.left()), static_cast<int>(r.center().y())));
  }

  // Declared before the window and so destroyed after it; the render callback stored in the window
  // refers to this theme.
  style::Theme theme = style::default_theme();
  korvo_ui::TestWindow t{QSizeF(340, 900)};
};

// Compares channel by channel on the 0 to 255 scale and allows a difference below 40, which leaves
// room for blending at the border's edge. A wanted 0.5 is 127.5, so a drawn 150 passes and a drawn
// 170 does not.
bool near(const QColor& got, const style::Rgba& want) {
  const auto d = [](float a, int b) { return std::abs(a * 255 - static_cast<float>(b)); };
  return d(want.r, got.red()) < 40 && d(want.g, got.green()) < 40 && d(want.b, got.blue()) < 40;
}

TEST(AboutPane, NamesHostModelChainAndSubAgents) {
  tk::AgentDetail first;
  first.id = "main";
  first.name = "builder";
  // The expected host and model are what the whole line reads as: the caption in capitals directly
  // followed by the value, hence \"HOSTlinux\". The model cases climb the order of preference,
  // each setting a source that has to win over those below it.
  const struct {
    const char* name;
    std::function<void(AgentRow&)> setup;
    std::string title, host, model;
  } kCases[] = {
      {"an empty name shows the display name", [](AgentRow&) {}, "studio", "<none>",
       "none: no provider key is set"},
      {"only a platform: no separator",
       [](AgentRow& r) {
         r.about->name = "Ada";
         r.about->platform = "linux";
       },
       "Ada", "HOSTlinux", "none: no provider key is set"},
      {"host and platform; the about model",
       [](AgentRow& r) {
         r.about->hostname = "box";
         r.about->platform = "linux";
         r.about->model = model("Opus", "Anthropic");
       },
       "studio", "HOSTbox · linux", "Opus (Anthropic)"},
      {"the first conversation's model comes before the about model",
       [](AgentRow& r) {
         r.about->model = model("Opus", "Anthropic");
         r.sessions.emplace_back().model = tk::ModelRef{"openai", "gpt-5"};
       },
       "studio", "<none>", "openai/gpt-5"},
      {"the first sub-agent's model comes first",
       [&](AgentRow& r) {
         // Set as well so that the sub-agent's model has a rival to win against; alone it would
         // prove nothing about the order.
         r.sessions.emplace_back().model = tk::ModelRef{"openai", "gpt-5"};
         // The list takes a copy of `first`, so the model set on the next line does not change the
         // shared original.
         r.about->agents = {first};
         r.about->agents[0].model = model("Sonnet", "Anthropic");
       },
       "studio", "<none>", "Sonnet (Anthropic)"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    AgentRow row = about_row();
    c.setup(row);
    // Captures `row` by reference; it is declared before the window and so outlives it. The empty
    // actions show that the pane renders without any callback.
    PaneWindow w([&](const PaneLook& look) { return render_about_pane(row, {}, look, {}); });
    EXPECT_EQ(w.text("korvo-tolka-about-name"), c.title);
    EXPECT_EQ(w.text("korvo-tolka-about-version"), "tolka 1.2");
    EXPECT_EQ(w.text("korvo-tolka-about-host"), c.host);
    EXPECT_EQ(w.text("korvo-tolka-about-model"), "MODEL" + c.model);
    EXPECT_TRUE(w.has("korvo-tolka-about-close"));
    EXPECT_TRUE(w.has("korvo-tolka-about-scroll"));
  }
}

TEST(AboutPane, InstructionsOpenToFortyLinesAndTheChevronTurns) {
  AgentRow row = about_row();
  tk::AgentDetail a;
  a.id = "a1";
  a.name = "helper";
  // One line more than the forty that are shown, so the cut and its ellipsis have to appear.
  for (int i = 1; i <= 41; ++i) a.instructions += fmt::format("line {}\n", i);
  // The second sub-agent has no instructions, which must leave it without a toggle, and an empty
  // name.
  tk::AgentDetail b;
  b.id = "b1";
  b.name = "";
  b.model = model("Haiku", "Anthropic");
  row.about->agents = {a, b};
  ExpandedSet expanded;
  std::vector<std::string> toggled;
  AboutActions actions;
  actions.toggle_instructions = [&](const std::string& id) {
    toggled.push_back(id);
    // erase() returns how many ids it removed: 1 closes an open entry, and 0 means it was closed
    // and is now added. The pane itself keeps no such state.
    if (!expanded.erase(id)) expanded.insert(id);
  };
  // `expanded` is captured by reference, so the next draw sees what the click changed.
  PaneWindow w(
      [&](const PaneLook& look) { return render_about_pane(row, expanded, look, actions); });
  EXPECT_TRUE(w.has("korvo-tolka-agent-instructions-a1-right"));
  EXPECT_FALSE(w.has("korvo-tolka-agent-instructions-a1-text"));
  EXPECT_FALSE(w.has("korvo-tolka-agent-instructions-b1")) << "no instructions, no toggle";
  w.t.click("korvo-tolka-agent-instructions-a1");
  // The click only updates the set; this draw builds the pane again with the chevron and the text
  // in their new state.
  w.t.draw();
  EXPECT_EQ(toggled, std::vector<std::string>{"a1"});
  EXPECT_TRUE(w.has("korvo-tolka-agent-instructions-a1-down"));
  // Line breaks of a wrapping text are drawn as line separators.
  const std::string shown = w.text("korvo-tolka-agent-instructions-a1-text");
  EXPECT_TRUE(shown.starts_with("line 1\u2028line 2\u2028"));
  EXPECT_TRUE(shown.ends_with("line 40\u2028…")) << shown;
  EXPECT_EQ(speaker_color("", w.theme), w.theme.terminal[10]) << "an empty name gets colour 10";
}

// A routine that was never run and has no next run; each test fills in only the times and outcomes
// it needs.
tk::Routine routine(std::string name) {
  tk::Routine r;
  r.name = std::move(name);
  r.schedule = "0 9 * * *";
  r.timezone = "UTC";
  return r;
}

// The offsets sit next to the rounding edges. Time ahead rounds up, so 61,000 ms reads \"in 2m\".
// Time past rounds down, so 59,999 ms is still \"just now\" and 60,000 ms is \"1m ago\".
TEST(WorkPane, RelativeTimesOnAFixedClock) {
  tk::Routine soon = routine("soon");
  soon.next_run_at = kNow + 61'000;
  soon.last_run_at = kNow - 59'999;
  soon.last_outcome = "ok";
  tk::Routine hour = routine("hour");
  hour.next_run_at = kNow + 3'600'000;
  hour.last_run_at = kNow - 60'000;
  hour.last_outcome = "failed";
  tk::Routine paused = routine("paused");
  paused.paused = true;
  // A next run is set on purpose: the text must still say \"paused\".
  paused.next_run_at = kNow;
  tk::Routine done = routine("done");
  done.last_run_at = kNow;  // no outcome: never run
  const struct {
    tk::Routine r;
    std::string detail;
  } kCases[] = {
      {soon, "0 9 * * * UTC · next in 2m · last just now (ok)"},
      {hour, "0 9 * * * UTC · next in 1h · last 1m ago (failed)"},
      {paused, "0 9 * * * UTC · paused · never run"},
      {done, "0 9 * * * UTC · not again · never run"},
  };
  for (const auto& c : kCases) EXPECT_EQ(routine_detail(c.r, kNow), c.detail) << c.r.name;
}

TEST(WorkPane, CardsBordersAndClosedItems) {
  AgentRow row;
  row.id = "d1";
  row.work.emplace();
  tk::WorkItem doing;
  doing.id = 1;
  doing.title = "Answer";
  doing.state = "doing";
  doing.waiting_on = "Bea";
  doing.next = "reply";
  doing.owner = "main";
  // One millisecond short of a minute, so the card reads \"just now\"; the waiting item below, at
  // exactly a minute, reads \"1m ago\".
  doing.updated_at = kNow - 59'999;
  tk::WorkItem waiting;
  waiting.id = 2;
  waiting.title = "Deploy";
  waiting.state = "waiting";
  waiting.updated_at = kNow - 60'000;
  // Has no owner, next step, waiting reason or change time, so its card must shrink to the state
  // and the title.
  tk::WorkItem bare;
  bare.id = 3;
  bare.title = "Bare";
  bare.state = "idea";
  row.work->open = {doing, waiting, bare};
  // Two more than the pane shows, so the test can check that index 4 is drawn and index 5 is not.
  for (int i = 0; i < 7; ++i)
    row.work->closed.push_back(
        {static_cast<std::uint64_t>(10 + i), fmt::format("closed {}", i), "done", kNow - 120'000});
  tk::Routine failed = routine("nightly");
  failed.id = 5;
  failed.last_run_at = kNow - 1;
  failed.last_outcome = "failed";
  // Has no outcome at all, the counterpart to the failed routine: its border must not take the
  // alert colour.
  tk::Routine fine = routine("fine");
  fine.id = 6;
  row.routines = {failed, fine};
  PaneWindow w([&](const PaneLook& look) { return render_work_pane(row, kNow, look, {}); });
  EXPECT_EQ(w.text("korvo-tolka-work-open"), "OPEN · 3");
  // The texts of a card's elements are joined without separators, so this string also fixes the
  // order: state, title, the three optional lines, then number and age.
  EXPECT_EQ(w.text("korvo-tolka-work-1"),
            "DOINGAnswerWaiting on: BeaNext: replyOn it: main#1 · changed just now");
  EXPECT_EQ(w.text("korvo-tolka-work-2"), "WAITINGDeploy#2 · changed 1m ago");
  EXPECT_EQ(w.text("korvo-tolka-work-3"), "IDEABare") << "only its state and title";
  EXPECT_TRUE(w.has("korvo-tolka-closed-4"));
  EXPECT_FALSE(w.has("korvo-tolka-closed-5")) << "five of seven closed items";
  EXPECT_EQ(w.text("korvo-tolka-closed-0"), "closed 0done · 2m ago");
  EXPECT_TRUE(near(w.left_border("korvo-tolka-work-2"), w.theme.terminal[3])) << "waiting: yellow";
  EXPECT_TRUE(near(w.left_border("korvo-tolka-routine-5"), w.theme.alert)) << "a failed run";
  EXPECT_FALSE(near(w.left_border("korvo-tolka-routine-6"), w.theme.alert));
  // The state word of this card is in the accent colour, so this check keeps that colour from
  // reaching the border.
  EXPECT_FALSE(near(w.left_border("korvo-tolka-work-1"), w.theme.accent)) << "doing: plain border";
}

TEST(WorkPane, EmptyBoardSaysSo) {
  AgentRow row;
  row.work.emplace();
  bool closed = false;
  PaneWindow w([&](const PaneLook& look) {
    return render_work_pane(row, kNow, look, [&] { closed = true; });
  });
  // The text of the whole scroll area, so it also shows that an empty board has no \"Recently
  // closed\" heading.
  EXPECT_EQ(w.text("korvo-tolka-work-scroll"),
            "OPEN · 0Nothing open. The agent adds an item when it takes on work that outlasts a "
            "turn.ROUTINES · 0No routines. Ask the agent to do something on a schedule.");
  // The click runs the given callback directly, so the flag can be read without another draw.
  w.t.click("korvo-tolka-work-close");
  EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace korvo::gui::tolka_chat
