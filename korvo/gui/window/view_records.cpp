#include "korvo/gui/window/view_records.h"

namespace korvo::gui {

ViewRecords::ViewRecords() = default;
ViewRecords::~ViewRecords() = default;

}  // namespace korvo::gui
