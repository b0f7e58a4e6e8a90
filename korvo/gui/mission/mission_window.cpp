#include "korvo/gui/mission/mission_window.h"

#include <algorithm>

#include "korvo/gui/mission/mission_view.h"
#include "korvo/gui/mission/mission_window_state.h"
#include "korvo/gui/mission/page_state.h"
#include "korvo/gui/window/view/korvo_view.h"
#include "korvo/gui/window/view/window_parts.h"

namespace korvo::gui::mission {
namespace {

// The page's content stays this much narrower than the space it gets.
constexpr float kMissionInset = 16;

std::string_view open_id(const KorvoView& v) {
  return v.pages.get<MissionWindow>().open ? "korvo-page-mission" : "";
}

korvo_ui::Element render(KorvoView& v, korvo_ui::Window& window, const PageLayout& layout) {
  const float width = v.split_axis == SplitAxis::SideBySide ? layout.side_width : layout.full_width;
  return mission_page_content(v, window, std::max(width - kMissionInset, 0.0f));
}

}  // namespace

void make_window_records(PageStates& pages, const RecordInputs& in) {
  pages.make<MissionPageState>();
  pages.make<MissionWindow>(MissionWindow{
      .mission_answer = make_text_field(in.app, in.settings, in.theme,
                                        {"Type a reply and press Enter", false, false})});
}

MainAreaPage main_area_page() {
  return {.open_id = &open_id,
          .render = &render,
          .frame = PageFrame::Card,
          .shares_main_area = true,
          .keys = &mission_key_down};
}

void reset_window(KorvoView& v) {
  v.pages.get<MissionWindow>().open = false;
  v.pages.get<MissionPageState>().close();
}

}  // namespace korvo::gui::mission
