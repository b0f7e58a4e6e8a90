#include "korvo/gui/right_sidebar/history.h"

#include <gtest/gtest.h>

namespace korvo::gui::right_sidebar {
namespace {

Location at(RightSidebarTab tab) { return Location{tab, {}, {}}; }
Location file(std::string path) { return Location{RightSidebarTab::Files, {}, std::move(path)}; }

TEST(RightSidebarTabs, SavedNamesRoundTripExceptTolkaWhichRestoresChanges) {
  const RightSidebarTab kTabs[] = {RightSidebarTab::Changes, RightSidebarTab::History,
                                   RightSidebarTab::Files,   RightSidebarTab::Ports,
                                   RightSidebarTab::Browser, RightSidebarTab::Tolka};
  for (RightSidebarTab tab : kTabs) {
    SCOPED_TRACE(right_sidebar_tab_label(tab));
    const RightSidebarTab back = right_sidebar_tab_from_name(right_sidebar_tab_name(tab));
    EXPECT_EQ(back, tab == RightSidebarTab::Tolka ? RightSidebarTab::Changes : tab);
  }
  EXPECT_EQ(right_sidebar_tab_name(RightSidebarTab::History), "git");
  EXPECT_EQ(right_sidebar_tab_from_name(""), RightSidebarTab::Changes);
  EXPECT_EQ(right_sidebar_tab_from_name("Files"), RightSidebarTab::Changes);
}

TEST(RightSidebarHistory, SeventySwitchesKeepTheSixtyFourNewest) {
  History h(at(RightSidebarTab::Changes));
  for (int i = 0; i < 70; ++i) {
    const Location left = h.entries()[h.index()];
    h.push(left, file("/doc/" + std::to_string(i)));
  }
  ASSERT_EQ(h.entries().size(), kHistoryPlaces);
  EXPECT_EQ(h.index(), kHistoryPlaces - 1);
  EXPECT_EQ(h.entries().front(), file("/doc/6")) << "the six oldest and the start are gone";
  std::size_t steps = 0;
  while (h.step()) ++steps;
  EXPECT_EQ(steps, kHistoryPlaces - 1);
  EXPECT_FALSE(h.step());
}

TEST(RightSidebarHistory, PushRefreshesTheCurrentPlaceAndCutsTheForwardSteps) {
  History h(at(RightSidebarTab::Files));
  h.push(file("/a"), at(RightSidebarTab::History));
  h.push(at(RightSidebarTab::History), at(RightSidebarTab::Ports));
  EXPECT_EQ(h.step(), at(RightSidebarTab::History));
  EXPECT_EQ(h.step(), file("/a")) << "the place as it was left";
  EXPECT_TRUE(h.can_step_forward());

  // An equal place refreshes the current entry and keeps the forward steps.
  h.push(file("/b"), file("/b"));
  EXPECT_EQ(h.entries().size(), 3u);
  EXPECT_EQ(h.entries()[0], file("/b"));
  EXPECT_EQ(h.step_forward(), at(RightSidebarTab::History));

  // A new place drops what lay ahead.
  h.push(at(RightSidebarTab::History), at(RightSidebarTab::Browser));
  EXPECT_EQ(h.entries().size(), 3u);
  EXPECT_EQ(h.entries().back(), at(RightSidebarTab::Browser));
  EXPECT_FALSE(h.step_forward());
}

TEST(RightSidebarHistory, PortsTitleCountsActiveForwards) {
  EXPECT_EQ(ports_title(0), "Ports");
  EXPECT_EQ(ports_title(1), "Ports · 1 forwarded");
  EXPECT_EQ(ports_title(3), "Ports · 3 forwarded");
}

}  // namespace
}  // namespace korvo::gui::right_sidebar
