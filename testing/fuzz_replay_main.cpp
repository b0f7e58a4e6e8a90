// testing/fuzz_replay_main.cpp — the main of every fuzzer's replay program (korvo_add_fuzzer in
// cmake/korvo.cmake): each file of the folders named on the command line is handed once to the
// target's LLVMFuzzerTestOneInput, so that a build without libFuzzer still runs the committed
// corpora. A crash or a trap in the target fails the run; so does a folder with no inputs, which
// means the corpus path went wrong and nothing would have been checked, and, with
// -rss_limit_mb=N as libFuzzer takes it, an input after which the process's resident memory has
// passed N MiB. A target that sets itself up in LLVMFuzzerInitialize (once, before the first
// input) gets that call first, as libFuzzer makes it.
//   korvo_client/strict_json_fuzzer_replay [-rss_limit_mb=1024] korvo_client/fuzz_corpus/strict_json
#include <sys/resource.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string_view>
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

// The most this process has held resident so far, in MiB.
long peak_resident_mb() {
  rusage usage{};
  ::getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss / 1024;
}

}  // namespace

int main(int argc, char** argv) {
  constexpr std::string_view kLimitFlag = "-rss_limit_mb=";
  long limit_mb = 0;
  if (argc > 1 && std::string_view(argv[1]).starts_with(kLimitFlag)) {
    limit_mb = std::atol(argv[1] + kLimitFlag.size());
    std::copy(argv + 2, argv + argc + 1, argv + 1);  // the null pointer that ends argv too
    --argc;
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s [-rss_limit_mb=N] CORPUS_DIR...\n", argv[0]);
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
      if (limit_mb > 0 && peak_resident_mb() > limit_mb) {
        std::fprintf(stderr, "%s: resident memory passed %ld MiB (%ld MiB)\n", file.c_str(),
                     limit_mb, peak_resident_mb());
        return 1;
      }
    }
  }
  std::printf("replayed %zu inputs\n", total);
  return 0;
}
