# Writes a C++ source that holds the text of every SVG file in ICON_DIR, sorted by name, so that
# the program carries its icons without reading files at run time.
#   cmake -DICON_DIR=korvo/assets/icons -DOUT=icon_texts.cpp -P embed_icons.cmake
# TABLE and COUNT name the array and its length, declared in HEADER; by default the icon table.
#   cmake -DICON_DIR=korvo/assets/brands -DOUT=brand_texts.cpp -DTABLE=kBrandTexts
#         -DCOUNT=kBrandTextCount -DHEADER=korvo/gui/style/internal/brand_texts.h -P embed_icons.cmake
if(NOT DEFINED TABLE)
  set(TABLE kIconTexts)
endif()
if(NOT DEFINED COUNT)
  set(COUNT kIconTextCount)
endif()
if(NOT DEFINED HEADER)
  set(HEADER korvo/gui/style/internal/icon_texts.h)
endif()
# The folder as the repository names it, for the generated file's first line.
cmake_path(SET repository_root NORMALIZE "${CMAKE_CURRENT_LIST_DIR}/../../..")
cmake_path(ABSOLUTE_PATH ICON_DIR NORMALIZE OUTPUT_VARIABLE source_dir)
cmake_path(RELATIVE_PATH source_dir BASE_DIRECTORY "${repository_root}")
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
"// Generated from ${source_dir} by korvo/gui/style/embed_icons.cmake; do not edit.
#include \"${HEADER}\"

namespace korvo::gui::style::internal {

const IconText ${TABLE}[] = {
${body}};
const std::size_t ${COUNT} = ${count};

}  // namespace korvo::gui::style::internal
")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
