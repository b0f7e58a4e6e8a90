# cmake -DOUT_DIR=<folder> -DTAR=<tar> -P make_test_release.cmake: the fixture release of the
# daemon tests and the test pin that names its digest.
#   <folder>/dasko                                                 the stand-in daemon binary
#   <folder>/release/v0.14.3/dasko-v0.14.3-x86_64-unknown-linux-musl.tar.gz   holding it
#   <folder>/dasko.pin, <folder>/test_pin_text.cpp                 the pin and its compiled text
set(version 0.14.3)
set(triple x86_64-unknown-linux-musl)
set(archive "${OUT_DIR}/release/v${version}/dasko-v${version}-${triple}.tar.gz")

file(MAKE_DIRECTORY "${OUT_DIR}/src" "${OUT_DIR}/release/v${version}")
file(WRITE "${OUT_DIR}/src/dasko" "#!/bin/sh\necho \"dasko v${version} (fixture)\"\n")
file(CHMOD "${OUT_DIR}/src/dasko" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
     GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(COPY_FILE "${OUT_DIR}/src/dasko" "${OUT_DIR}/dasko")
execute_process(COMMAND "${TAR}" -czf "${archive}" -C "${OUT_DIR}/src" dasko
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "tar could not pack the fixture release: ${status}")
endif()
file(SHA256 "${archive}" digest)
file(WRITE "${OUT_DIR}/dasko.pin" "# The fixture release of the daemon tests.
version v${version}
${triple} ${digest}
")
set(IN "${OUT_DIR}/dasko.pin")
set(OUT "${OUT_DIR}/test_pin_text.cpp")
include("${CMAKE_CURRENT_LIST_DIR}/embed_pin.cmake")
