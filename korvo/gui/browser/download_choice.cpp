/*
 * Picks a file name for a download, finds a free path for it and words the question put to the
 * person. The web view's suggestion is tried first, then the address, then a fixed default.
 * named_by_site records whether the suggestion was used and travels with the path into the
 * question's text.
 */
#include "korvo/gui/browser/download_choice.h"

#include <system_error>

#include "korvo_client/unicode.h"

namespace korvo::gui::browser {
namespace {

namespace unicode = korvo_client::unicode;

// "(1)", "(23)": what a web view suggests for a nameless file, which names nothing.
bool is_parenthesised_number(std::string_view s) {
  // Three characters are the least that can hold a digit, so "()" is not a number.
  if (s.size() < 3 || s.front() != '(' || s.back() != ')') return false;
  for (char c : s.substr(1, s.size() - 2)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// Blank names are refused along with numbered ones, and surrounding white space does not hide
// either kind.
bool refused_name(std::string_view name) {
  const std::string_view trimmed = unicode::trim_white_space(name);
  return trimmed.empty() || is_parenthesised_number(trimmed);
}

// The last component of the suggestion, when it is an ordinary file name.
std::string suggested_name(std::string_view suggested_path) {
  const std::filesystem::path p{std::string(suggested_path)};
  // Only the last component survives: "../../x.txt" gives "x.txt", and a path ending in a slash
  // gives an empty name.
  const std::string name = p.filename().string();
  if (name.empty() || name == "." || name == "..") return {};
  return unicode::from_utf8_lossy(name);
}

// The address's last path segment without the characters a file name must not hold.
std::string name_from_address(std::string_view address) {
  address = address.substr(0, address.find_first_of("?#"));
  if (const auto slash = address.rfind('/'); slash != std::string_view::npos) {
    address.remove_prefix(slash + 1);
  }
  std::string out;
  for (std::size_t at = 0; at < address.size();) {
    // Steps by whole code points, so a multi-byte character is kept or dropped as one. Percent
    // escapes are not decoded: "a%20b.txt" keeps its name.
    const unicode::Decoded d = unicode::decode_at(address, at);
    const char32_t c = d.code_point;
    const bool dropped = c < 32 || (c >= 127 && c <= 159) || c == '/' || c == ':' || c == '\\';
    if (!dropped) out.append(address.substr(at, d.length));
    at += d.length;
  }
  // Tested after the dropping, which may have left nothing, only a number or only dots.
  if (refused_name(out) || out.find_first_not_of('.') == std::string::npos) return {};
  return unicode::from_utf8_lossy(out);
}

// For a missing path status sets the error code, so the absence of an error means something is
// there.
bool path_taken(const std::filesystem::path& p) {
  std::error_code ec;
  (void)std::filesystem::status(p, ec);
  return !ec;
}

std::string shown_address(std::string_view address) {
  std::size_t chars = 0;
  for (std::size_t at = 0; at < address.size(); ++chars) {
    // Checked while characters remain, so an address of exactly 160 is shown whole and one of 161
    // is cut after the 160th.
    if (chars == kShownAddressChars) return std::string(address.substr(0, at)) + "…";
    at += unicode::decode_at(address, at).length;
  }
  return std::string(address);
}

}  // namespace

DownloadChoice choose_download_name(std::string_view address, std::string_view suggested_path) {
  if (std::string name = suggested_name(suggested_path); !name.empty() && !refused_name(name)) {
    return {std::filesystem::path(name), true};
  }
  // A data address carries the content itself, so its last segment would be a piece of the file:
  // "data:text/plain,abc" would give "plain,abc".
  if (address.starts_with("data:")) return {std::filesystem::path(kDefaultDownloadName), false};
  std::string name = name_from_address(address);
  if (name.empty()) name = kDefaultDownloadName;
  return {std::filesystem::path(name), false};
}

std::filesystem::path unique_download_path(const std::filesystem::path& folder,
                                           std::string_view name) {
  std::filesystem::path path = folder / std::string(name);
  if (!path_taken(path)) return path;
  // The extension follows the last dot, unless the only dot starts the name (".bashrc").
  std::string_view stem = name;
  std::string ext;
  // "archive.tar.gz" splits into "archive.tar" and ".gz", giving "archive.tar (1).gz"; ".bashrc"
  // has no extension and gives ".bashrc (1)".
  if (const auto dot = name.rfind('.'); dot != std::string_view::npos && dot != 0) {
    stem = name.substr(0, dot);
    ext = "." + std::string(name.substr(dot + 1));
  }
  for (std::uint64_t n = 1;; ++n) {
    path = folder / (std::string(stem) + " (" + std::to_string(n) + ")" + ext);
    if (!path_taken(path)) return path;
  }
}

DownloadChoice choose_download(std::string_view address, std::string_view suggested_path,
                               const std::filesystem::path& folder) {
  DownloadChoice choice = choose_download_name(address, suggested_path);
  // Until here the path is a bare name; from here on it includes the folder, which
  // download_question relies on to show where the file goes.
  choice.path = unique_download_path(folder, choice.path.string());
  return choice;
}

DownloadQuestion download_question(std::string_view address, const DownloadChoice& choice) {
  DownloadQuestion q;
  // Shows the name after it was made unique, so a number added to avoid an existing file is
  // visible in the question.
  q.message = "Download “" + choice.path.filename().string() + "”?";
  q.informative = "From " + shown_address(address) + "\n\nSaves to " +
                  choice.path.parent_path().string();
  if (!choice.named_by_site) q.informative += "\n" + std::string(kUnnamedNote);
  return q;
}

}  // namespace korvo::gui::browser
