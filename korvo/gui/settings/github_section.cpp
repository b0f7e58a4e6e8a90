// korvo/gui/settings/github_section.cpp — GITHUB: whether GitHub is used at all and whether the
// left sidebar lists repositories, how the GitHub CLI stands, and the pinned repositories with
// their order, beside the most recent unpinned ones to pin. It reads the window's GitHub state and
// writes only settings; the sidebar and the GitHub upkeep act on them.
#include <string>
#include <utility>

#include <fmt/format.h>

#include "korvo/gui/github_repos.h"
#include "korvo/gui/settings/settings_rows.h"
#include "korvo/gui/settings/settings_sections.h"
#include "korvo/gui/style/buttons.h"
#include "korvo/gui/style/icons.h"
#include "korvo/gui/style/layout_widgets.h"
#include "korvo/gui/style/switch.h"

namespace korvo::gui::settings_page {
namespace {

using korvo_ui::div;
using korvo_ui::Element;
using korvo_ui::px;
using korvo_ui::rem;
using korvo_ui::text;
using style::to_hsla;

// How many repositories the left sidebar lists above its workspaces.
constexpr int kSidebarRepositories = 3;
// Side in pixels of a move cell, drawn or blank; the 14 pixel arrow is centred in it.
constexpr float kMoveCell = 24;

// The line under the master switch. An empty result means that no line is drawn at all.
std::string status_text(const SettingsInputs& in) {
  const GithubState& github = in.github;
  switch (github.status) {
    case GithubAccountStatus::None:
      // Only this status looks at the switch: with GitHub on and not yet checked there is nothing
      // to say, so the text is empty.
      return in.settings.github ? "" : "GitHub is off. Nothing is requested from it.";
    case GithubAccountStatus::Probing:
      return "Checking the GitHub CLI…";
    case GithubAccountStatus::SignedIn:
      return fmt::format("Signed in to GitHub as {}.", github.login.value_or(""));
    case GithubAccountStatus::Advice:
      // A missing CLI wins over the stored advice, because signing in cannot work before the
      // program is installed.
      if (github.gh_missing) {
        return "The GitHub CLI (gh) isn't installed on this computer. Install it from "
               "https://cli.github.com, then run `gh auth login`.";
      }
      return github.advice;
  }
  return {};
}

// One arrow of a pinned repository; a click sends the name and the direction.
Element move_cell(const SettingsInputs& in, const std::string& name, bool up, bool enabled) {
  const SettingsLook& look = in.look;
  Element cell = div().w(px(kMoveCell)).h(px(kMoveCell)).flex_shrink_0();
  // At an end of the list the cell stays as a blank of the same size, so the arrows and buttons of
  // all pinned rows keep their columns. It has no ID and no click handler.
  if (!enabled) return cell;
  const char* tip = up ? "Move up" : "Move down";
  // The direction is spelled "true" for up and "false" for down in the ID, and the section's tests
  // find the arrows by that spelling.
  return std::move(cell)
      .id(fmt::format("korvo-github-move-{}-{}", up ? "true" : "false", name))
      .flex()
      .items_center()
      .justify_center()
      .rounded(px(style::corner_radius()))
      .cursor_pointer()
      .text_color(to_hsla(look.theme.muted))
      .child(style::icon(up ? "arrow-up" : "arrow-down").size(px(14)))
      .tooltip(style::text_tooltip(look.theme, tip, text_size(look, 2)))
      .on_click(on_press(in, GithubPinMoved{name, up}));
}

// A repository: its name, the move cells of a pinned one, then its Pin or Unpin button.
Element repo_row(const SettingsInputs& in, const std::string& name,
                 std::optional<std::pair<bool, bool>> moves, bool pin) {
  const SettingsLook& look = in.look;
  // The name takes the spare width and may shrink to nothing, ending in an ellipsis, so a long one
  // does not push the buttons out of the row.
  Element row = div().flex().items_center().gap(rem(0.75)).px(rem(0.75));
  row.child(div()
                .flex_1()
                .min_w_0()
                .overflow_hidden()
                .whitespace_nowrap()
                .text_ellipsis()
                .text_size(px(look.ui_size))
                .text_color(to_hsla(look.theme.panel_fg))
                .child(text(name)));
  // `moves` holds whether the row can go up and whether it can go down. Without a value the row
  // gets no cells, whereas a pair of false still reserves two blank ones.
  if (moves) {
    row.child(move_cell(in, name, true, moves->first));
    row.child(move_cell(in, name, false, moves->second));
  }
  // `pin` is the state a click asks for, not the current one: a pinned row passes false and reads
  // "Unpin".
  row.child(page_button(look, fmt::format("korvo-github-{}-{}", pin ? "pin" : "unpin", name),
                        pin ? "Pin" : "Unpin", style::ButtonKind::Ghost, text_size(look, 2))
                .on_click(on_press(in, GithubPinSet{name, pin})));
  return row;
}

Element caption(const SettingsLook& look, std::string words) {
  return div().px(rem(0.75)).child(
      style::muted_label(look.theme, std::move(words), text_size(look, 2)));
}

// Returned as a plain element so that a caller can still add an ID, as the status line does.
Element muted_line(const SettingsLook& look, std::string words) {
  return div()
      .px(rem(0.75))
      .text_size(px(text_size(look, 1)))
      .text_color(to_hsla(look.theme.muted))
      .child(text(std::move(words)));
}

}  // namespace

Element render_github_section(const SettingsInputs& in) {
  const SettingsLook& look = in.look;
  const settings::Settings& s = in.settings;
  // The ID covers the whole card, so the text of lines without an ID of their own can be read
  // through it.
  Element card = section_card(look, "GITHUB").id("korvo-settings-github");
  card.child(setting_row(
      look, "Show GitHub in the sidebar",
      "Reads your repositories through the GitHub CLI on this computer. Results are cached for "
      "five minutes, revalidated cheaply after that, and never requested while this is off.",
      style::switch_control("korvo-github-toggle-master", s.github, look.theme)
          .on_click(on_press(in, SwitchToggled{SettingSwitch::Github}))));
  if (std::string status = status_text(in); !status.empty()) {
    card.child(muted_line(look, std::move(status)).id("korvo-github-status"));
  }
  // The last argument of the row, true while GitHub is off, dims it; its switch keeps its click
  // handler, so the choice can be made beforehand.
  card.child(
      setting_row(
          look, "Repositories",
          fmt::format("The {} repositories shown above Workspaces: your pins first, then the most "
                      "recently pushed to.",
                      kSidebarRepositories),
          style::switch_control("korvo-github-toggle-repos", s.github_repositories, look.theme)
              .on_click(on_press(in, SwitchToggled{SettingSwitch::GithubRepositories})),
          !s.github)
          .id("korvo-github-repos-row"));

  card.child(caption(look, "PINNED"));
  const std::vector<std::string>& pinned = s.github_pinned;
  if (pinned.empty()) {
    card.child(muted_line(look, "Nothing pinned. Pin a repository to keep it in the sidebar."));
  }
  for (std::size_t i = 0; i < pinned.size(); ++i) {
    // With three pins the pairs are (false, true), (true, true) and (true, false); a single pin
    // gets (false, false) and so two blank cells.
    card.child(repo_row(in, pinned[i], std::pair(i > 0, i + 1 < pinned.size()), false));
  }
  // Pins are left out whatever their capitals, and at most eight repositories come back.
  const auto recent = recent_unpinned(in.github.repositories, pinned);
  // The caption is drawn only with rows below it, unlike PINNED, which shows a hint when it is
  // empty.
  if (!recent.empty()) {
    card.child(caption(look, "RECENT").mt(rem(0.5)));
    for (const RepoSummary* repo : recent) {
      card.child(repo_row(in, repo->full_name, std::nullopt, true));
    }
  }
  return card;
}

}  // namespace korvo::gui::settings_page
