// korvo/gui/updater/internal/unpack.cpp — the archive's entries checked, placed under the staging
// folder and written by libarchive's disk writer.
#include "korvo/gui/updater/internal/unpack.h"

#include <archive.h>
#include <archive_entry.h>
#include <fmt/format.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string_view>

namespace korvo::gui::updater::internal {
namespace {

namespace fs = std::filesystem;

struct ReadDeleter {
  void operator()(archive* a) const { archive_read_free(a); }
};
struct WriteDeleter {
  void operator()(archive* a) const { archive_write_free(a); }
};

// libarchive's disk writer resolves names against the working folder, which belongs to the
// whole process; every entry is therefore given an absolute name under the staging folder. The
// writer's own refusal of absolute names cannot be asked for then, so the archive's names are
// checked here: relative, without "..". Writes through links stay refused by the writer.
constexpr int kExtractFlags =
    ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_SECURE_SYMLINKS | ARCHIVE_EXTRACT_SECURE_NODOTDOT;

// The name's parts without empty ones and ".", or nullopt for an absolute name or one with "..".
std::optional<std::vector<std::string_view>> safe_parts(std::string_view name) {
  if (name.starts_with('/')) return std::nullopt;
  std::vector<std::string_view> parts;
  while (!name.empty()) {
    const auto slash = name.find('/');
    const std::string_view part = name.substr(0, slash);
    name = slash == std::string_view::npos ? std::string_view() : name.substr(slash + 1);
    if (part == "..") return std::nullopt;
    if (!part.empty() && part != ".") parts.push_back(part);
  }
  return parts;
}

std::string joined_under(const fs::path& into, const std::vector<std::string_view>& parts) {
  fs::path out = into;
  for (const std::string_view part : parts) out /= part;
  return out.string();
}

std::string error_of(archive* a) {
  const char* text = archive_error_string(a);
  return text != nullptr ? std::string(text) : std::string("unknown archive error");
}

std::expected<void, std::string> copy_data(archive* in, archive* out) {
  const void* block = nullptr;
  std::size_t size = 0;
  la_int64_t offset = 0;
  while (true) {
    const int r = archive_read_data_block(in, &block, &size, &offset);
    if (r == ARCHIVE_EOF) return {};
    if (r < ARCHIVE_WARN) return std::unexpected(error_of(in));
    if (archive_write_data_block(out, block, size, offset) < ARCHIVE_WARN) {
      return std::unexpected(error_of(out));
    }
  }
}

}  // namespace

std::expected<std::vector<std::string>, std::string> unpack_tar_gz(const fs::path& archive_path,
                                                                   const fs::path& into) {
  std::unique_ptr<archive, ReadDeleter> in(archive_read_new());
  std::unique_ptr<archive, WriteDeleter> out(archive_write_disk_new());
  if (!in || !out) return std::unexpected(std::string("libarchive could not start"));
  archive_read_support_filter_gzip(in.get());
  archive_read_support_format_tar(in.get());
  archive_write_disk_set_options(out.get(), kExtractFlags);
  if (archive_read_open_filename(in.get(), archive_path.c_str(), 64 * 1024) != ARCHIVE_OK) {
    return std::unexpected(error_of(in.get()));
  }

  std::vector<std::string> tops;
  archive_entry* entry = nullptr;
  while (true) {
    const int r = archive_read_next_header(in.get(), &entry);
    if (r == ARCHIVE_EOF) break;
    if (r < ARCHIVE_WARN) return std::unexpected(error_of(in.get()));
    const char* raw_name = archive_entry_pathname(entry);
    if (raw_name == nullptr) return std::unexpected(std::string("an entry has no readable name"));
    const std::string_view name(raw_name);
    const auto parts = safe_parts(name);
    if (!parts) return std::unexpected(fmt::format("unsafe entry name {:?}", name));
    const char* link_target = archive_entry_hardlink(entry);
    const auto type = archive_entry_filetype(entry);
    if (link_target == nullptr && type != AE_IFREG && type != AE_IFDIR && type != AE_IFLNK) {
      return std::unexpected(fmt::format("{:?} is not a file, a folder or a link", name));
    }
    if (parts->empty()) continue;  // "." is the staging folder itself
    if (link_target != nullptr) {
      const auto target = safe_parts(link_target);
      if (!target || target->empty()) {
        return std::unexpected(
            fmt::format("{:?} links to the unsafe name {:?}", name, std::string_view(link_target)));
      }
      archive_entry_set_hardlink(entry, joined_under(into, *target).c_str());
    }
    const std::string top((*parts)[0]);
    if (std::find(tops.begin(), tops.end(), top) == tops.end()) tops.push_back(top);
    archive_entry_set_pathname(entry, joined_under(into, *parts).c_str());

    if (archive_write_header(out.get(), entry) < ARCHIVE_WARN) {
      return std::unexpected(error_of(out.get()));
    }
    if (auto copied = copy_data(in.get(), out.get()); !copied) {
      return std::unexpected(std::move(copied.error()));
    }
    if (archive_write_finish_entry(out.get()) < ARCHIVE_WARN) {
      return std::unexpected(error_of(out.get()));
    }
  }
  if (archive_write_close(out.get()) < ARCHIVE_WARN) return std::unexpected(error_of(out.get()));
  return tops;
}

}  // namespace korvo::gui::updater::internal
