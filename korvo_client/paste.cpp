#include "korvo_client/paste.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fmt/format.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <span>
#include <system_error>

#include "korvo_client/child_process.h"
#include "korvo_client/discovery.h"
#include "korvo_client/git.h"
#include "korvo_client/internal/file_copy.h"
#include "korvo_client/internal/path_name.h"
#include "korvo_client/internal/utf8.h"
#include "korvo_client/io_error.h"
#include "korvo_client/private_files.h"
#include "korvo_client/unicode.h"
#include "korvo_client/unique_fd.h"
#include "korvo_protocol/utf8.h"

namespace korvo_client::paste {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kStemLimit = 40;  // characters
constexpr int kMaxMegabytes = 32;
constexpr auto kKeptFor = std::chrono::seconds(604800);  // a week
constexpr std::string_view kShellSafe = "_-./:@%+=,~";

constexpr std::array<std::pair<std::string_view, ImageKind>, 9> kExtensions = {{
    {"png", ImageKind::Png},
    {"jpg", ImageKind::Jpg},
    {"jpeg", ImageKind::Jpg},
    {"gif", ImageKind::Gif},
    {"bmp", ImageKind::Bmp},
    {"webp", ImageKind::Webp},
    {"tif", ImageKind::Tiff},
    {"tiff", ImageKind::Tiff},
    {"heic", ImageKind::Heic},
}};

std::string too_large(std::string_view what) {
  return fmt::format("{} is over {} MB, which is too large to paste", what, kMaxMegabytes);
}

// A name no other store of this process (nor of another millisecond) makes.
std::string stored_name(std::string_view source_stem, ImageKind kind) {
  static std::atomic<std::uint32_t> counter = 0;
  std::string stem = sanitize_stem(source_stem);
  const std::size_t first = stem.find_first_not_of('-');
  stem = first == std::string::npos ? std::string()
                                    : stem.substr(first, stem.find_last_not_of('-') - first + 1);
  if (stem.empty()) stem = "image";
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  const auto millis = std::max<std::int64_t>(
      0, std::chrono::duration_cast<std::chrono::milliseconds>(since_epoch).count());
  return fmt::format("{}-{}-{}.{}", stem, millis, counter.fetch_add(1), extension_of(kind));
}

// Control characters (C0, DEL, C1) in a path typed into a pane would act on the terminal or the
// shell instead of naming the file.
bool has_control_characters(std::string_view path) {
  for (std::size_t at = 0; at < path.size();) {
    const auto c = unicode::decode_at(path, at);
    if (c.code_point < 0x20 || c.code_point == 0x7F ||
        (c.code_point >= 0x80 && c.code_point <= 0x9F)) {
      return true;
    }
    at += c.length;
  }
  return false;
}

// Drops regular files of the paste folder that are more than a week old; never fails a store.
void remove_old_files(const fs::path& folder) {
  std::error_code error;
  fs::directory_iterator entries(folder, error);
  if (error) return;
  const auto cutoff = fs::file_time_type::clock::now() - kKeptFor;
  for (; entries != fs::directory_iterator(); entries.increment(error)) {
    std::error_code entry_error;
    if (!entries->is_regular_file(entry_error) || entry_error) continue;
    const auto modified = entries->last_write_time(entry_error);
    if (!entry_error && modified < cutoff) fs::remove(entries->path(), entry_error);
  }
}

// Writes the image into this computer's paste folder, from `bytes` or else from `file`.
std::expected<std::string, std::string> store_local(const std::string& name,
                                                    std::span<const std::uint8_t> bytes, int file) {
  const fs::path folder = discovery::korvo_config_dir() / "paste";
  if (auto made = private_files::private_dir(folder); !made) {
    return std::unexpected(
        fmt::format("couldn't make {}: {}", folder.string(), made.error().message()));
  }
  remove_old_files(folder);
  const fs::path target = folder / name;
  const auto failed = [&](const IoError& e) {
    return fmt::format("couldn't store {}: {}", name, e.message());
  };
  UniqueFd out(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  if (out.get() < 0) return std::unexpected(failed(IoError::last_os_error()));
  if (file >= 0) {
    if (auto copied = internal::copy_contents(file, out.get()); !copied) {
      return std::unexpected(failed(copied.error()));
    }
  } else {
    std::size_t written = 0;
    while (written < bytes.size()) {
      const ssize_t n = ::write(out.get(), bytes.data() + written, bytes.size() - written);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return std::unexpected(failed(IoError::last_os_error()));
      written += static_cast<std::size_t>(n);
    }
  }
  if (!korvo_protocol::is_valid_utf8(target.native())) {
    return std::unexpected("the paste folder has a path korvo cannot paste");
  }
  return target.string();
}

// Writes the image into the remote paste folder; the remote shell names the stored path.
std::expected<std::string, std::string> store_remote(const transport::SshTarget& host,
                                                     const std::string& name,
                                                     std::span<const std::uint8_t> bytes,
                                                     int file) {
  const std::string quoted = git::shell_quote(name);
  const std::string script = fmt::format(
      "umask 077; dir=\"$HOME/.korvo/{}\"; mkdir -p \"$dir\" || exit 1; find \"$dir\" -type f "
      "-mtime +{} -exec rm -f {{}} + 2>/dev/null; set -C; cat > \"$dir\"/{} || exit 1; printf "
      "'%s\\n' \"$dir\"/{}",
      "paste", 7, quoted, quoted);
  child_process::RunOptions options;
  options.input = std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  options.input_fd = file;
  auto done = child_process::run(host.shell(script), options);
  if (!done) return std::unexpected("couldn't reach the host: " + done.error().message());
  if (!done->success()) {
    const std::string said = done->stderr_text();
    return std::unexpected(said.empty() ? fmt::format("couldn't store {} on the host", name)
                                        : said);
  }
  // A short copy must not pass for the image.
  if (done->input_error) {
    return std::unexpected(
        fmt::format("couldn't store {}: {}", name, done->input_error->message()));
  }
  const std::string printed = internal::from_utf8_lossy(done->stdout_bytes);
  const std::string_view path = internal::trim_white_space(printed);
  if (path.empty() || path.front() != '/') {
    return std::unexpected(fmt::format("the host did not say where it stored {}", name));
  }
  return std::string(path);
}

std::expected<std::string, std::string> stash_file(const transport::SshTarget* host,
                                                   const fs::path& path) {
  const auto final_name = internal::final_name(path.native());
  const std::string name = final_name ? internal::from_utf8_lossy(*final_name) : std::string();
  const auto kind = image_kind(path);
  if (!kind) return std::unexpected(fmt::format("{} is not an image korvo can paste", name));
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    return std::unexpected(fmt::format("{}: {}", name, IoError::last_os_error().message()));
  }
  if (!S_ISREG(st.st_mode)) return std::unexpected(fmt::format("{} is not a file", name));
  const bool clean = !has_control_characters(path.native());
  if (host == nullptr && korvo_protocol::is_valid_utf8(path.native()) && clean) {
    return path.string();
  }
  if (host == nullptr && !korvo_protocol::is_valid_utf8(path.native())) {
    return std::unexpected(fmt::format("{} has a path korvo cannot paste", name));
  }
  if (host != nullptr && static_cast<std::uint64_t>(st.st_size) > kMaxBytes) {
    return std::unexpected(too_large(name));
  }
  UniqueFd in(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (in.get() < 0) {
    return std::unexpected(fmt::format("{}: {}", name, IoError::last_os_error().message()));
  }
  const std::string stored = stored_name(internal::from_utf8_lossy(path.stem().native()), *kind);
  if (host == nullptr) return store_local(stored, {}, in.get());
  return store_remote(*host, stored, {}, in.get());
}

}  // namespace

std::string_view extension_of(ImageKind kind) {
  switch (kind) {
    case ImageKind::Png:
      return "png";
    case ImageKind::Jpg:
      return "jpg";
    case ImageKind::Gif:
      return "gif";
    case ImageKind::Bmp:
      return "bmp";
    case ImageKind::Webp:
      return "webp";
    case ImageKind::Tiff:
      return "tiff";
    case ImageKind::Heic:
      return "heic";
  }
  return "png";
}

std::string shell_word(std::string_view word) {
  std::string out;
  out.reserve(word.size());
  for (std::size_t at = 0; at < word.size();) {
    const auto c = unicode::decode_at(word, at);
    const bool plain = unicode::is_alphanumeric(c.code_point) ||
                       (c.code_point < 0x80 &&
                        kShellSafe.find(static_cast<char>(c.code_point)) != std::string_view::npos);
    if (!plain) out.push_back('\\');
    out.append(word.substr(at, c.length));
    at += c.length;
  }
  return out;
}

std::optional<ImageKind> image_kind(const fs::path& path) {
  const auto name = internal::final_name(path.native());
  if (!name) return std::nullopt;
  const std::size_t dot = name->rfind('.');
  if (dot == std::string_view::npos || dot == 0) return std::nullopt;
  const std::string_view extension = name->substr(dot + 1);
  if (!korvo_protocol::is_valid_utf8(extension)) return std::nullopt;
  std::string lower(extension);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  for (const auto& [text, kind] : kExtensions) {
    if (text == lower) return kind;
  }
  return std::nullopt;
}

std::string sanitize_stem(std::string_view name) {
  std::string out;
  std::size_t chars = 0;
  for (std::size_t at = 0; at < name.size() && chars < kStemLimit; ++chars) {
    const auto c = unicode::decode_at(name, at);
    const char32_t cp = c.code_point;
    const bool kept = (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') ||
                      (cp >= '0' && cp <= '9') || cp == '-' || cp == '_';
    out.push_back(kept ? static_cast<char>(cp) : '-');
    at += c.length;
  }
  return out;
}

std::expected<std::string, std::string> stash_image(const transport::SshTarget* host,
                                                    const PastedImage& image) {
  if (const auto* file = std::get_if<File>(&image)) return stash_file(host, file->path);
  const auto& bytes = std::get<Bytes>(image);
  if (bytes.data.size() > kMaxBytes) return std::unexpected(too_large("The clipboard image"));
  const std::string name = stored_name("image", bytes.kind);
  if (host != nullptr) return store_remote(*host, name, bytes.data, -1);
  return store_local(name, bytes.data, -1);
}

}  // namespace korvo_client::paste
