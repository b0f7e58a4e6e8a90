// korvo/gui/window/panes/paste_image.h — the pure half of pasting images into a terminal pane:
// which clipboard items are images to store, the image formats accepted and their extensions, the
// text typed for the stored files, and the storing itself (which blocks, so it runs on a worker).
//   auto images = first_image(desktop.read_clipboard());
//   auto stored = stash_all(target, images);           // worker thread
//   send(paste_text(stored.paths));                    // "/home/me/.korvo/paste/a.png "
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo/gui/window/session/desktop_requests.h"
#include "korvo_client/paste.h"
#include "korvo_client/ssh_target.h"

namespace korvo::gui {

using korvo_client::paste::PastedImage;

// The kind (and so the extension) of an accepted clipboard format: image/png "png", image/jpeg
// "jpg", image/webp "webp", image/gif "gif", image/bmp "bmp", image/tiff "tiff". None for every
// other format, SVG included: the agents read raster images.
std::optional<korvo_client::paste::ImageKind> extension_for(std::string_view format);

// The images a paste stores. The first list of files decides when there is one: all its files
// must be images (else nothing); otherwise any text makes the paste text (nothing); otherwise
// each image item in an accepted format.
std::vector<PastedImage> first_image(const std::vector<ClipboardItem>& items);

// Each path shell-quoted, joined by single spaces, with one more space after the last, so that
// the next word typed stays apart.
std::string paste_text(const std::vector<std::string>& paths);

struct StashOutcome {
  std::vector<std::string> paths;   // stored, in the images' order
  std::vector<std::string> errors;  // one ready-to-show text per image that failed
};

// Stores each image on `target` (this computer when none), in order. Blocks on the disk or SSH.
StashOutcome stash_all(const std::optional<korvo_client::transport::SshTarget>& target,
                       const std::vector<PastedImage>& images);

}  // namespace korvo::gui
