// tools/codec_tool/main.cpp — entry of `korvo-codec-tool`; everything else is in codec_tool.cpp.
#include <iostream>
#include <string_view>
#include <vector>

#include "tools/codec_tool/codec_tool.h"

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  return codec_tool::run(args, std::cout, std::cerr);
}
