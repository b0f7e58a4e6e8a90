// tools/kit_gallery/sections.h — the gallery's sections, one function each, defined in the file of
// their builder family. A new family adds its file, declares its functions here and adds one
// line to the list in sections.cpp.
#pragma once

#include "tools/kit_gallery/gallery.h"

namespace korvo::tools::kit_gallery {

// text_sections.cpp
korvo_ui::Element layout_section(const GalleryContext& cx);
korvo_ui::Element cards_section(const GalleryContext& cx);
// control_sections.cpp
korvo_ui::Element buttons_section(const GalleryContext& cx);
korvo_ui::Element marks_section(const GalleryContext& cx);
korvo_ui::Element toasts_section(const GalleryContext& cx);
korvo_ui::Element skeletons_section(const GalleryContext& cx);
korvo_ui::Element switch_section(const GalleryContext& cx);
// form_sections.cpp
korvo_ui::Element forms_section(const GalleryContext& cx);

}  // namespace korvo::tools::kit_gallery
