// korvo/gui/browser_web/downloads.h — a page's download, decided on the spot: a name that never
// overwrites a file in the person's downloads folder, and a modal question that the person
// answers with Download or Cancel. Tests answer through their own DownloadAsker. UI thread.
//   bool go = confirm_download(url, destination, asker);  // destination replaced when true
#pragma once

#include <filesystem>
#include <string_view>

#include "korvo/gui/browser/download_choice.h"

namespace korvo::gui::browser_web {

// Asks the person whether to save a download.
class DownloadAsker {
 public:
  virtual ~DownloadAsker() = default;
  // True for Download, false for Cancel. May run a modal event loop.
  virtual bool ask(const browser::DownloadQuestion& question) = 0;
};

// The question as a modal QMessageBox with the buttons "Download" and "Cancel".
class MessageBoxAsker final : public DownloadAsker {
 public:
  bool ask(const browser::DownloadQuestion& question) override;
};

// The person's downloads folder (the desktop's own, else ~/Downloads); "Downloads", relative,
// when HOME is not set.
std::filesystem::path downloads_folder();

// Chooses the name (from the suggestion in `destination` or from `address`) and a free path for
// it in `folder`, asks, and creates the folder. True, with `destination` replaced by the chosen
// path, when the download goes ahead. A Cancel, or a call off the UI thread, logs "browser:
// download declined"; a folder that cannot be made logs "browser: could not create the
// downloads directory" and asks nothing more.
bool confirm_download(std::string_view address, std::filesystem::path& destination,
                      DownloadAsker& asker, const std::filesystem::path& folder);

}  // namespace korvo::gui::browser_web
