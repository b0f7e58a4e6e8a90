# Writes a C++ source that holds the bytes of the overview's banner picture, so that the program
# carries it without reading a file at run time.
#   cmake -DPICTURE=korvo/assets/overview/banner.png -DOUT=banner_bytes.cpp -P embed_banner.cmake
file(READ "${PICTURE}" hex HEX)
string(LENGTH "${hex}" digits)
math(EXPR size "${digits} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# One line per 32 bytes keeps the generated file readable in a diff tool.
string(REGEX REPLACE "((0x[0-9a-f][0-9a-f],){32})" "\\1\n    " bytes "${bytes}")
file(WRITE "${OUT}.tmp"
  "// Generated from ${PICTURE} by embed_banner.cmake; do not edit.\n"
  "#include \"korvo/gui/overview/banner_bytes.h\"\n\n"
  "namespace korvo::gui::overview::internal {\n\n"
  "const std::uint8_t kBannerBytes[] = {\n    ${bytes}\n};\n"
  "const std::size_t kBannerSize = ${size};\n\n"
  "}  // namespace korvo::gui::overview::internal\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
