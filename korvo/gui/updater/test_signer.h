// korvo/gui/updater/test_signer.h — test support: a throw-away minisign key pair made with the
// minisign tool, and signatures of test files made with it, so that tests check our verifier
// against signatures that we did not make ourselves.
//   TestSigner signer;
//   if (!signer.ok()) GTEST_SKIP() << "minisign is not installed";
//   std::string sig = signer.sign("bytes");
#pragma once

#include <string>
#include <string_view>

#include "testing/temp_dir.h"

namespace korvo::gui::updater {

class TestSigner {
 public:
  // Makes an unencrypted key pair in a private directory; ok() is false when minisign is
  // missing or failed.
  TestSigner();

  bool ok() const { return !public_key_.empty(); }
  // The key's Base64 line.
  const std::string& public_key() const { return public_key_; }
  // The text of a minisign signature file over `bytes`: prehashed, or legacy when asked.
  std::string sign(std::string_view bytes, bool legacy = false,
                   std::string_view trusted_comment = "test release");

 private:
  korvo_testing::TempDir dir_;
  std::string public_key_;
  int count_ = 0;
};

}  // namespace korvo::gui::updater
