// testing/fuzz_replay_main.cpp — the main of every fuzzer's replay program (korvo_add_fuzzer in
// cmake/korvo.cmake): each file of the folders named on the command line is handed once to the
// target's LLVMFuzzerTestOneInput, so that a build without libFuzzer still runs the committed
// corpora. A crash or a trap in the target fails the run; so does a folder with no inputs, which
// means the corpus path went wrong and nothing would have been checked. A target that sets
// itself up in LLVMFuzzerInitialize (once, before the first input) gets that call first, as
// libFuzzer makes it.
//   korvo_client/strict_json_fuzzer_replay korvo_client/fuzz_corpus/strict_json
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <system_error>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

bool read_whole(const fs::path& path, std::vector<char>& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Every regular file below `root` (or `root` itself), sorted, so that runs are repeatable.
std::vector<fs::path> inputs_of(const fs::path& root, std::error_code& ec) {
  std::vector<fs::path> files;
  if (fs::is_regular_file(root, ec)) {
    files.push_back(root);
    return files;
  }
  for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->is_regular_file(ec)) files.push_back(it->path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s CORPUS_DIR...\n", argv[0]);
    return 2;
  }
  if (LLVMFuzzerInitialize != nullptr) LLVMFuzzerInitialize(&argc, &argv);
  std::size_t total = 0;
  for (int i = 1; i < argc; ++i) {
    std::error_code ec;
    const auto files = inputs_of(argv[i], ec);
    if (ec) {
      std::fprintf(stderr, "%s: %s\n", argv[i], ec.message().c_str());
      return 1;
    }
    if (files.empty()) {
      std::fprintf(stderr, "%s: no inputs\n", argv[i]);
      return 1;
    }
    std::vector<char> bytes;
    for (const auto& file : files) {
      if (!read_whole(file, bytes)) {
        std::fprintf(stderr, "%s: cannot be read\n", file.c_str());
        return 1;
      }
      // A copy of exactly the input's size, so that a sanitizer sees a read past its end.
      auto exact = std::make_unique<std::uint8_t[]>(bytes.size());
      std::copy(bytes.begin(), bytes.end(), exact.get());
      LLVMFuzzerTestOneInput(exact.get(), bytes.size());
      ++total;
    }
  }
  std::printf("replayed %zu inputs\n", total);
  return 0;
}
