/*
 * Builds and destroys the page records where MenuRequest and FolderPicker are complete types,
 * which their unique_ptr members need.
 */
#include "korvo/gui/window/view/view_page_records.h"

#include "korvo/gui/chat_social.h"
#include "korvo/gui/text_input/folder_picker.h"
#include "korvo/gui/window/menus/menu_target.h"

namespace korvo::gui {

ViewPageRecords::ViewPageRecords() : folder_picker(std::make_unique<text_input::FolderPicker>()) {}

ViewPageRecords::~ViewPageRecords() = default;

}  // namespace korvo::gui
