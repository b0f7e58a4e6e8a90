// korvo/main.cpp — the korvo program: hands its arguments to the command line and exits with its
// status.
#include <cstdio>
#include <string>
#include <vector>

#include "korvo/cli.h"

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv, argv + argc);
  return korvo::cli::entry(args, stdout, stderr);
}
