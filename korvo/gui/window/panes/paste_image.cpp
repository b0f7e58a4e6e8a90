/*
 * Turns clipboard items into images, stores them, and builds the text typed for them. first_image
 * walks the same list up to three times, so the order of its passes, not the order of the items,
 * gives files priority over text and text over image data. stash_all then yields the paths that
 * paste_text quotes and joins.
 */
#include "korvo/gui/window/panes/paste_image.h"

#include <variant>

namespace korvo::gui {
namespace {

namespace paste = korvo_client::paste;

}  // namespace

std::optional<paste::ImageKind> extension_for(std::string_view format) {
  struct Accepted {
    std::string_view format;
    paste::ImageKind kind;
  };
  static constexpr Accepted kAccepted[] = {
      {"image/png", paste::ImageKind::Png},   {"image/jpeg", paste::ImageKind::Jpg},
      {"image/webp", paste::ImageKind::Webp}, {"image/gif", paste::ImageKind::Gif},
      {"image/bmp", paste::ImageKind::Bmp},   {"image/tiff", paste::ImageKind::Tiff},
  };
  for (const Accepted& a : kAccepted) {
    // The match is exact, so "image/PNG" or a format with a parameter after it gives none.
    if (a.format == format) return a.kind;
  }
  return std::nullopt;
}

std::vector<PastedImage> first_image(const std::vector<ClipboardItem>& items) {
  std::vector<PastedImage> out;
  for (const ClipboardItem& item : items) {
    const auto* files = std::get_if<ClipboardFiles>(&item);
    if (files == nullptr) continue;
    for (const auto& path : files->paths) {
      // One file of another kind discards the images already gathered: a.png followed by notes.txt
      // stores nothing.
      if (!paste::image_kind(path)) return {};
      out.emplace_back(paste::File{path});
    }
    // Returning inside the loop makes the first list of files final. Even an empty one ends the
    // search here, with nothing to store.
    return out;
  }
  for (const ClipboardItem& item : items) {
    if (std::holds_alternative<ClipboardText>(item)) return {};
  }
  for (const ClipboardItem& item : items) {
    const auto* image = std::get_if<ClipboardImage>(&item);
    if (image == nullptr) continue;
    if (auto kind = extension_for(image->format)) {
      out.emplace_back(paste::Bytes{image->bytes, *kind});
    }
  }
  return out;
}

std::string paste_text(const std::vector<std::string>& paths) {
  std::string out;
  for (const std::string& path : paths) {
    if (!out.empty()) out += ' ';
    out += paste::shell_word(path);
  }
  // This space is added even when there are no paths, so an empty list gives a single space.
  out += ' ';
  return out;
}

StashOutcome stash_all(const std::optional<korvo_client::transport::SshTarget>& target,
                       const std::vector<PastedImage>& images) {
  StashOutcome out;
  for (const PastedImage& image : images) {
    // A failure does not end the loop, so paths and errors together hold one entry per image.
    auto stored = paste::stash_image(target ? &*target : nullptr, image);
    if (stored) {
      out.paths.push_back(std::move(*stored));
    } else {
      out.errors.push_back(std::move(stored.error()));
    }
  }
  return out;
}

}  // namespace korvo::gui
