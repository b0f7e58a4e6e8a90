/*
 * Pins down what the manifest reader accepts, the exact wording of its refusals, and which asset
 * is chosen for a source. The reading tests pass JSON text to parse_manifest and compare fields or
 * whole error messages, while the choice test hands a parsed manifest on to choose_release. The
 * tests share no state. Results are checked with ASSERT before they are dereferenced, because a
 * failed std::expected holds no value to read.
 */
#include "korvo/gui/updater/manifest.h"

#include <gtest/gtest.h>

namespace korvo::gui::updater {
namespace {

TEST(ParseManifest, ReadsEveryFieldAndIgnoresUnknownOnes) {
  const auto m = parse_manifest(R"({"schema_version": 1, "version": " v2026.12.0 ",
      "notes": "Faster panes\nand more", "notes_url": "https://n", "extra": [1],
      "assets": [{"name": "korvo.tar.gz", "url": "https://a", "size": 12, "sha256": "AB",
                  "signature": "sig", "signature_url": null, "os": "linux", "arch": "x86_64",
                  "format": "tar.gz", "other": true}]})");
  ASSERT_TRUE(m) << m.error().message();
  EXPECT_EQ(m->version.to_string(), "2026.12.0");
  // The text form loses its blanks but keeps the "v", unlike the parsed version above it.
  EXPECT_EQ(m->version_text, "v2026.12.0");
  EXPECT_EQ(m->notes, "Faster panes\nand more");
  EXPECT_EQ(m->notes_url, "https://n");
  ASSERT_EQ(m->assets.size(), 1u);
  const Asset& a = m->assets[0];
  EXPECT_EQ(a.name, "korvo.tar.gz");
  EXPECT_EQ(a.size, 12u);
  // Parsing keeps the digest as published; trimming and lower-casing wait until choose_release
  // picks the asset.
  EXPECT_EQ(a.sha256, "AB");
  EXPECT_EQ(a.signature, "sig");
  EXPECT_EQ(a.signature_url, std::nullopt);
  EXPECT_EQ(a.format, "tar.gz");
}

TEST(ParseManifest, RefusesWhatItCannotUnderstand) {
  // Messages are compared whole, so the columns count too. A fault is placed where the offending
  // value or object ends: {"assets": []} is 14 characters long and its missing version is reported
  // at column 14, the closing brace. The unsupported schema number and the malformed version carry
  // no position.
  const struct {
    std::string_view text;
    std::string_view message;
  } kCases[] = {
      {R"({"schema_version": 2, "version": "1.0.0", "assets": []})",
       "failed to parse release metadata: unsupported static manifest schema_version `2`"},
      {R"({"schema_version": "1", "version": "1.0.0", "assets": []})",
       "failed to parse release metadata: invalid type: string \"1\", expected an integer at "
       "line 1 column 22"},
      {R"({"assets": []})",
       "failed to parse release metadata: missing field `version` at line 1 "
       "column 14"},
      {R"({"version": "1.0", "assets": []})",
       "failed to parse release metadata: invalid version `1.0`"},
      {R"({"version": "1.0.0", "version": "2.0.0", "assets": []})",
       "failed to parse release metadata: duplicate field `version` at line 1 column 39"},
      {R"({"version": "1.0.0", "assets": {}})",
       "failed to parse release metadata: invalid type: map, expected a sequence at line 1 "
       "column 33"},
      {R"({"version": "1.0.0", "assets": [{"name": "a"}]})",
       "failed to parse release metadata: missing field `url` at line 1 column 45"},
      {R"({"version": "1.0.0", "assets": [{"name": "a", "url": "u", "size": -1}]})",
       "failed to parse release metadata: invalid type: integer `-1`, expected an unsigned "
       "integer at line 1 column 68"},
      {R"({"version": "1.0.0", "assets": [{"name": "../x", "url": "u"}]})",
       "failed to parse release metadata: invalid value: string \"../x\", expected a file name "
       "at line 1 column 47"},
      {R"({"version": "1.0.0", "assets": [{"name": "a\u0000b", "url": "u"}]})",
       "failed to parse release metadata: invalid value: string \"a\\0b\", expected a file "
       "name at line 1 column 51"},
      {R"([1])",
       "failed to parse release metadata: invalid type: sequence, expected a release "
       "manifest object at line 1 column 3"},
      {R"({"version": )",
       "failed to parse release metadata: EOF while parsing a value at line 1 "
       "column 12"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    const auto m = parse_manifest(c.text);
    ASSERT_FALSE(m);
    EXPECT_EQ(m.error().message(), c.message);
  }
}

TEST(IsFileName, RefusesNamesThatLeaveTheFolderOrNameNoFile) {
  // The name with a NUL needs its explicit length of 3; built from the bare literal, the view
  // would stop at the NUL and hold just "a", which is a valid name.
  const struct {
    std::string_view name;
    bool ok;
  } kCases[] = {
      {"korvo.tar.gz", true}, {".hidden", true},  {"..x", true},
      {"", false},            {".", false},       {"..", false},
      {"a/b", false},         {"/", false},       {std::string_view("a\0b", 3), false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(is_file_name(c.name), c.ok);
  }
}

TEST(ChooseRelease, TakesTheFirstAssetForThePlatform) {
  // The first asset fails on os and the second has no format although the source asks for one. The
  // third fits once case is ignored, and the fourth would fit too but comes later.
  const auto m = parse_manifest(R"({"version": "3.0.0", "assets": [
      {"name": "mac", "url": "u1", "os": "macos", "arch": "arm64", "format": "dmg"},
      {"name": "no-format", "url": "u2", "os": "linux", "arch": "x86_64"},
      {"name": "linux", "url": "u3", "os": "Linux", "arch": "X86_64", "format": "TAR.GZ",
       "sha256": "  ABCDEF "},
      {"name": "later", "url": "u4", "os": "linux", "arch": "x86_64", "format": "tar.gz"}]})");
  ASSERT_TRUE(m);
  const auto r = choose_release(*m, {"m", "linux", "x86_64", "tar.gz"});
  ASSERT_TRUE(r) << r.error().message();
  EXPECT_EQ(r->asset.name, "linux");
  EXPECT_EQ(r->asset.sha256, "abcdef");
  EXPECT_EQ(r->tag, "3.0.0");

  // An empty format is not checked, so the architecture alone rules out the Linux assets. The
  // message names the machine running the test, not the riscv64 asked for, so the expected text
  // presumes an x86_64 Linux host.
  const auto none = choose_release(*m, {"m", "linux", "riscv64", ""});
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error().message(), "no release asset matched the current platform (linux/x86_64)");
}

}  // namespace
}  // namespace korvo::gui::updater
