# Writes a C++ source that holds the text of the page scripts in SCRIPT_DIR, so that the program
# carries them without reading files at run time.
#   cmake -DSCRIPT_DIR=korvo/gui/browser_web/scripts -DOUT=page_script_texts.cpp -P embed_scripts.cmake
# NAMES (the scripts, without ".js"), HEADER and NAMESPACE default to the agent page script's.
cmake_path(SET repository_root NORMALIZE "${CMAKE_CURRENT_LIST_DIR}/../../..")
cmake_path(ABSOLUTE_PATH SCRIPT_DIR NORMALIZE OUTPUT_VARIABLE source_dir)
cmake_path(RELATIVE_PATH source_dir BASE_DIRECTORY "${repository_root}")
if(NOT DEFINED NAMES)
  set(NAMES agent_page)
endif()
if(NOT DEFINED HEADER)
  set(HEADER korvo/gui/browser_web/page_scripts.h)
endif()
if(NOT DEFINED NAMESPACE)
  set(NAMESPACE korvo::gui::browser_web)
endif()
set(body "")
foreach(name ${NAMES})
  set(script "${SCRIPT_DIR}/${name}.js")
  file(READ "${script}" text)
  string(FIND "${text}" ")korvo_js\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${script} holds the raw-string delimiter")
  endif()
  string(APPEND body "std::string_view ${name}_script() {\n  return R\"korvo_js(${text})korvo_js\";\n}\n\n")
endforeach()
file(WRITE "${OUT}.tmp"
"// Generated from ${source_dir} by korvo/gui/browser_web/embed_scripts.cmake; do not edit.
#include \"${HEADER}\"

namespace ${NAMESPACE} {

${body}}  // namespace ${NAMESPACE}
")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
