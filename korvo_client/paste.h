// korvo_client/paste.h — images pasted or dropped on a terminal pane, made into files on the
// pane's host so that the agent there can read them: clipboard data goes into the host's paste
// folder (~/.korvo/paste, cleaned of files older than a week), a local file is used where it is.
// The window types each returned path into the pane through shell_word.
//   auto path = paste::stash_image(machine, paste::Bytes{png_bytes, paste::ImageKind::Png});
//   if (path) type(paste::shell_word(*path) + " ");
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "korvo_client/ssh_target.h"

namespace korvo_client::paste {

enum class ImageKind { Png, Jpg, Gif, Bmp, Webp, Tiff, Heic };

// "png", "jpg", "gif", "bmp", "webp", "tiff" or "heic".
std::string_view extension_of(ImageKind kind);

// An image file on this computer.
struct File {
  std::filesystem::path path;
};
// Encoded image data from the clipboard.
struct Bytes {
  std::vector<std::uint8_t> data;
  ImageKind kind = ImageKind::Png;
};
using PastedImage = std::variant<File, Bytes>;

// A store takes at most this much ("32 MB" in the messages).
inline constexpr std::size_t kMaxBytes = 33554432;

// `word` for a POSIX shell: letters and digits of any script and "_-./:@%+=,~" as they are,
// every other character after a backslash. No quotes are added.
std::string shell_word(std::string_view word);

// The kind a path's extension names (ASCII case ignored); none for other names.
std::optional<ImageKind> image_kind(const std::filesystem::path& path);

// The first 40 characters of `name`, with every character other than an ASCII letter, digit,
// '-' or '_' replaced by '-'.
std::string sanitize_stem(std::string_view name);

// The path of the image on `host` (this computer when null), stored or used where it is, or the
// ready-to-show error. Blocks: run it on a worker thread.
std::expected<std::string, std::string> stash_image(const transport::SshTarget* host,
                                                    const PastedImage& image);

}  // namespace korvo_client::paste
