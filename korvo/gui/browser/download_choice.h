// korvo/gui/browser/download_choice.h — where a page's download is saved and what the person is
// asked first: a name from the site's suggestion or the address (never one that could climb out
// of the folder), made unique so that no file is overwritten, and the question's texts.
//   DownloadChoice c = choose_download(url, suggested, downloads_folder());
//   DownloadQuestion q = download_question(url, c);   // "Download “file.txt”?"
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

namespace korvo::gui::browser {

// The name of a download that neither the site nor its address names.
inline constexpr std::string_view kDefaultDownloadName = "download";
// Addresses longer than this many characters are shown cut, with "…".
inline constexpr std::size_t kShownAddressChars = 160;
inline constexpr std::string_view kUnnamedNote = "The site did not name this file.";

struct DownloadChoice {
  std::filesystem::path path;  // in the downloads folder, where nothing exists yet
  bool named_by_site = false;  // the name is the web view's suggestion
};

struct DownloadQuestion {
  std::string message;      // "Download “{name}”?"
  std::string informative;  // where from and where to, and whether the site named the file
};

// The file name for a download of `address` that the web view suggested saving as
// `suggested_path` (only its last component is read), and whether the site named it.
DownloadChoice choose_download_name(std::string_view address, std::string_view suggested_path);

// `name` in `folder`, or "{stem} ({n}){.ext}" with the first n from 1 whose path is free.
std::filesystem::path unique_download_path(const std::filesystem::path& folder,
                                           std::string_view name);

// Both steps: the name, then a free path for it in `folder`.
DownloadChoice choose_download(std::string_view address, std::string_view suggested_path,
                               const std::filesystem::path& folder);

DownloadQuestion download_question(std::string_view address, const DownloadChoice& choice);

}  // namespace korvo::gui::browser
