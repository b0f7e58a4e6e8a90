# Writes a C++ source that holds the text of every SVG file in ICON_DIR, sorted by name, so that
# the program carries its icons without reading files at run time.
#   cmake -DICON_DIR=korvo/assets/icons -DOUT=icon_texts.cpp -P embed_icons.cmake
file(GLOB icons "${ICON_DIR}/*.svg")
# Sorted by name, not by path: "circle-alert.svg" sorts before "circle.svg", "circle" before
# "circle-alert". The lookup searches the table by name.
set(names "")
foreach(icon IN LISTS icons)
  get_filename_component(name "${icon}" NAME_WE)
  list(APPEND names "${name}")
endforeach()
list(SORT names)
set(body "")
foreach(name IN LISTS names)
  set(icon "${ICON_DIR}/${name}.svg")
  file(READ "${icon}" text)
  string(FIND "${text}" ")korvo_svg\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${icon} holds the raw-string delimiter")
  endif()
  string(APPEND body "    {\"${name}\", R\"korvo_svg(${text})korvo_svg\"},\n")
endforeach()
list(LENGTH icons count)
file(WRITE "${OUT}.tmp"
"// Generated from korvo/assets/icons by korvo/gui/style/embed_icons.cmake; do not edit.
#include \"korvo/gui/style/internal/icon_texts.h\"

namespace korvo::gui::style::internal {

const IconText kIconTexts[] = {
${body}};
const std::size_t kIconTextCount = ${count};

}  // namespace korvo::gui::style::internal
")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
