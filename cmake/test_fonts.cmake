# The fonts every test lays text out with, and no others: the ones the program bundles (Arimo,
# JetBrains Mono) and the ones scripts/setup installs (fonts-dejavu-core, fonts-croscore,
# fonts-jetbrains-mono), through a fontconfig of the build's own that ctest hands every test
# (FONTCONFIG_FILE, in korvo.cmake's test environment). Without it a font that some other package
# pulled in (a CJK or fallback font) would be Qt's fallback for the characters these lack, and
# could change what a test measures. The folder holds links to the files; DejaVu's folder is
# shared with fonts-dejavu-extra, so its core files are named one by one.
set(KORVO_TEST_FONTS_DIR ${CMAKE_BINARY_DIR}/test_fonts)
file(GLOB korvo_test_font_files
     /usr/share/fonts/truetype/croscore/*.ttf
     /usr/share/fonts/truetype/jetbrains-mono/*.ttf)
foreach(name DejaVuSans DejaVuSans-Bold DejaVuSansMono DejaVuSansMono-Bold DejaVuSerif
             DejaVuSerif-Bold)
  list(APPEND korvo_test_font_files /usr/share/fonts/truetype/dejavu/${name}.ttf)
endforeach()
file(REMOVE_RECURSE ${KORVO_TEST_FONTS_DIR}/fonts)
file(MAKE_DIRECTORY ${KORVO_TEST_FONTS_DIR}/fonts)
foreach(font IN LISTS korvo_test_font_files)
  if(NOT EXISTS ${font})
    message(WARNING "${font} is missing: scripts/setup installs the fonts the tests lay text out with")
    continue()
  endif()
  get_filename_component(name ${font} NAME)
  file(CREATE_LINK ${font} ${KORVO_TEST_FONTS_DIR}/fonts/${name} SYMBOLIC)
endforeach()
configure_file(${CMAKE_CURRENT_LIST_DIR}/test_fonts.conf.in ${KORVO_TEST_FONTS_DIR}/fonts.conf
               @ONLY)
