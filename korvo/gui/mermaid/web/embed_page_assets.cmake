# Writes a C++ source holding the diagram page's own script as a string:
#   cmake -DSCRIPT=draw_script.js -DOUT=draw_script_text.cpp -P embed_page_assets.cmake
file(READ ${SCRIPT} text)
file(WRITE ${OUT}.tmp "// Generated from draw_script.js by embed_page_assets.cmake; do not edit.\n"
     "namespace korvo::gui::mermaid {\n"
     "extern const char* const kDrawScript = R\"KORVOJS(${text})KORVOJS\";\n"
     "}  // namespace korvo::gui::mermaid\n")
file(COPY_FILE ${OUT}.tmp ${OUT} ONLY_IF_DIFFERENT)
