#include "korvo/gui/window/view/page_states.h"

#include "korvo/gui/window/view/page_record_groups.h"

namespace korvo::gui {

// Declared in this order so that the records are destroyed in the reverse of the order the
// window names them.
struct PageStates::Records {
  MainPages main = make_main_pages();
  SidePages side = make_side_pages();
};

PageStates::PageStates()
    : records_(std::make_unique<Records>()),
      home(records_->main.home),
      chat(records_->main.chat),
      mission(records_->main.mission),
      automations(records_->main.automations),
      tasks(records_->main.tasks),
      task_compose(records_->main.task_compose),
      changes(records_->side.changes),
      history(records_->side.history),
      files(records_->side.files),
      ports(records_->side.ports),
      search(records_->side.search),
      stats(records_->side.stats),
      overview(records_->side.overview),
      process(records_->side.process),
      browser(records_->side.browser),
      session(records_->side.session),
      palette(records_->side.palette) {}

PageStates::~PageStates() = default;

}  // namespace korvo::gui
