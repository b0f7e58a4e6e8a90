# Writes a C++ source that holds the text of every JSON file in GRAMMAR_DIR (the grammars and
# their manifest), sorted by name, each as one raw string literal, so that the program carries the
# grammar set without reading files at run time and the file compiles as data, in a second.
#   cmake -DGRAMMAR_DIR=korvo/assets/grammars -DOUT=grammar_texts.cpp -P embed_grammars.cmake
cmake_path(SET repository_root NORMALIZE "${CMAKE_CURRENT_LIST_DIR}/../../../..")
cmake_path(ABSOLUTE_PATH GRAMMAR_DIR NORMALIZE OUTPUT_VARIABLE source_dir)
cmake_path(RELATIVE_PATH source_dir BASE_DIRECTORY "${repository_root}")
file(GLOB files RELATIVE "${GRAMMAR_DIR}" "${GRAMMAR_DIR}/*.json")
list(SORT files)
set(body "")
foreach(name IN LISTS files)
  file(READ "${GRAMMAR_DIR}/${name}" text)
  string(FIND "${text}" ")korvo_json\"" clash)
  if(NOT clash EQUAL -1)
    message(FATAL_ERROR "${GRAMMAR_DIR}/${name} holds the raw-string delimiter")
  endif()
  string(APPEND body "    {\"${name}\", literal_text(R\"korvo_json(${text})korvo_json\")},\n")
endforeach()
list(LENGTH files count)
file(WRITE "${OUT}.tmp"
"// Generated from ${source_dir} by korvo/gui/highlight/textmate/embed_grammars.cmake; do not edit.
#include \"korvo/gui/highlight/textmate/internal/grammar_texts.h\"

namespace korvo::gui::highlight::textmate::internal {

const GrammarText kGrammarTexts[] = {
${body}};
const std::size_t kGrammarTextCount = ${count};

}  // namespace korvo::gui::highlight::textmate::internal
")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
