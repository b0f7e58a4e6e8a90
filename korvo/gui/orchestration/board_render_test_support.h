// korvo/gui/orchestration/board_render_test_support.h — the board render tests' fixture: the
// board in a headless window, drawn from the fixture's own tasks, places and selection, with
// listeners that log what each press, drag and release asks of the window. Compiled once, in
// board_render_test_support.cpp: its listeners and tree weigh on each file that holds them.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <QRectF>

#include "korvo/gui/orchestration/board_render.h"
#include "korvo_ui/harness.h"

namespace korvo::gui::orchestration::test_support {

// The wall clock the cards' ages are shown against.
inline constexpr std::uint64_t kNow = 1772703000;

struct BoardFixture {
  mutable korvo_ui::TestWindow t{QSizeF(1200, 800)};
  style::Theme theme = style::default_theme();
  BoardState state;
  std::vector<korvo_client::tasks::Task> tasks;
  std::vector<CardShown> shown;
  std::vector<Link> links;
  std::optional<std::string> selected;
  std::set<std::string, std::less<>> collapsed;
  std::map<std::string, Instant, std::less<>> toggled_at;
  std::vector<CardMenuOption> menu_options;
  bool reduced = false;
  bool animating = false;
  std::vector<std::string> log;

  BoardFixture();

  // What the window does, recorded; a link drag's move draws the pending arrow as it does.
  BoardListeners listeners();

  void place(const std::string& id, float x, float y);
  QRectF bounds(std::string_view id) const;
  bool has(std::string_view id) const;
  // The drawn elements whose ids start with `prefix`, in painting order, outlines left out.
  std::vector<std::string> ids_starting(std::string_view prefix) const;
  bool logged(std::string_view line) const;
};

// A task of the board, updated two minutes before kNow.
korvo_client::tasks::Task board_task(
    std::string id,
    std::optional<korvo_client::tasks::TaskStatus> status = korvo_client::tasks::TaskStatus::Queued);

}  // namespace korvo::gui::orchestration::test_support
