/*
 * Checks the minisign decoders on fixed texts, the verification against signatures made by the
 * real tool, and the file digest against a known value. The decoding test needs no tool and
 * compares whole error texts. The verification test obtains keys and signatures from TestSigner,
 * decodes them and passes them to verify_file and verify_bytes, and is skipped when the signer is
 * not ready. Files are written into a TempDir that belongs to the test.
 */
#include "korvo/gui/updater/minisign.h"

#include <gtest/gtest.h>

#include "korvo/gui/updater/test_signer.h"
#include "testing/temp_dir.h"

namespace korvo::gui::updater {
namespace {

TEST(DecodeMinisign, RefusesMalformedKeysAndSignatures) {
  EXPECT_TRUE(decode_public_key("RWT4UDBjJjJ3LW6KC8JA4dfl07TqGIyR9bglhWahOsGX7Wm+oIv5isX9"));
  EXPECT_TRUE(
      decode_public_key("untrusted comment: x\n"
                        "RWT4UDBjJjJ3LW6KC8JA4dfl07TqGIyR9bglhWahOsGX7Wm+oIv5isX9\n"));
  const struct {
    std::string_view text;
    std::string_view error;
  } kKeys[] = {
      {"", "invalid public key: expected one line of Base64"},
      {"RWT4UDBjJjJ3LW6KC8JA4dfl07TqGIyR9bglhWahOsGX7Wm+oIv5isX",
       "invalid public key: not 42 "
       "bytes of Base64"},
      {"RWT4UDBjJjJ3LW6KC8JA4dfl07TqGIyR9bglhWahOsGX7Wm+oIv5is!9",
       "invalid public key: not 42 "
       "bytes of Base64"},
      // "XX" instead of "Ed" in front of the same key.
      {"WFj4UDBjJjJ3LW6KC8JA4dfl07TqGIyR9bglhWahOsGX7Wm+oIv5isX9",
       "invalid public key: unsupported key algorithm"},
  };
  for (const auto& c : kKeys) {
    SCOPED_TRACE(c.text);
    const auto key = decode_public_key(c.text);
    ASSERT_FALSE(key);
    EXPECT_EQ(key.error(), c.error);
  }

  // These two only have to decode: decode_signature checks form and lengths, not whether the
  // signature holds, so they can be combined with made-up comments below.
  const std::string good_sig =
      "RUS5oHiRzdTBfxmVVDkG3LfRxAneJFqTw2u7vZD+HxvUsqqwSOY0rCQ5cnL77oJaK18CWzX/Fu9+FJ7vcyy0Un4jq"
      "dsgC8F30QQ=";
  const std::string good_global =
      "oxh2qmd0QVMYQkxOAf6KJn4IVEQR9PxDFgNrWQqhYuJ4WNGBk3KVmVyKZt2rmBVhfV1hrqcp5zJruTv5LNJ3BQ==";
  // The first line ends in CRLF and the others in LF, so each text built here exercises both line
  // ends.
  const auto make = [&](std::string_view l1, std::string_view l2, std::string_view l3,
                        std::string_view l4) {
    return std::string(l1) + "\r\n" + std::string(l2) + "\n" + std::string(l3) + "\n" +
           std::string(l4) + "\n";
  };
  const auto ok = decode_signature(
      make("untrusted comment: u", good_sig, "trusted comment: tc here", good_global));
  ASSERT_TRUE(ok) << ok.error();
  EXPECT_TRUE(ok->prehashed);
  EXPECT_EQ(ok->trusted_comment, "tc here");
  const struct {
    std::string text;
    std::string_view error;
  } kSignatures[] = {
      {"", "invalid signature: expected four lines"},
      {make("comment: u", good_sig, "trusted comment: t", good_global),
       "invalid signature: the first line is not an untrusted comment"},
      {make("untrusted comment: u", good_sig, "comment: t", good_global),
       "invalid signature: the third line is not a trusted comment"},
      {make("untrusted comment: u", good_sig.substr(4), "trusted comment: t", good_global),
       "invalid signature: the signature line is not 74 bytes of Base64"},
      {make("untrusted comment: u", good_sig, "trusted comment: t", good_global + "AA"),
       "invalid signature: the global signature line is not 64 bytes of Base64"},
  };
  for (const auto& c : kSignatures) {
    SCOPED_TRACE(c.text);
    const auto sig = decode_signature(c.text);
    ASSERT_FALSE(sig);
    EXPECT_EQ(sig.error(), c.error);
  }
}

TEST(VerifyMinisign, AcceptsTheToolsSignaturesAndNothingElse) {
  TestSigner signer;
  if (!signer.ok()) GTEST_SKIP() << "minisign is not installed";
  // A second key pair, used to show that a good signature is refused under a key that did not make
  // it.
  TestSigner other;
  const auto key = decode_public_key(signer.public_key());
  const auto other_key = decode_public_key(other.public_key());
  ASSERT_TRUE(key && other_key);
  korvo_testing::TempDir dir;
  const std::string bytes = "release bytes\n";
  korvo_testing::write_file(dir.path() / "f", bytes);

  for (const bool legacy : {false, true}) {
    SCOPED_TRACE(legacy ? "legacy" : "prehashed");
    const auto sig = decode_signature(signer.sign(bytes, legacy));
    ASSERT_TRUE(sig) << sig.error();
    EXPECT_EQ(sig->prehashed, !legacy);
    EXPECT_TRUE(verify_file(*key, *sig, dir.path() / "f"));
    EXPECT_TRUE(verify_bytes(*key, *sig, bytes));
    // Key and trusted comment are still right here, so the failure can come only from the check of
    // the content.
    EXPECT_EQ(verify_bytes(*key, *sig, "release bytes!\n").error(),
              "the file does not match its signature");
    // The bytes are unchanged, yet the key id is compared before any signature, so the error
    // speaks of the key.
    EXPECT_TRUE(
        verify_bytes(*other_key, *sig, bytes).error().starts_with("the signature is from key "));
    // Only the comment in a copy is altered. Since the content and its signature still match, this
    // shows that the global signature is really checked.
    Signature changed_comment = *sig;
    changed_comment.trusted_comment += "x";
    EXPECT_EQ(verify_bytes(*key, changed_comment, bytes).error(),
              "the trusted comment does not match its signature");
  }
  // The file is opened only after key and comment have passed, so a matching key and an intact
  // signature are needed to reach the operating system's error.
  const auto missing = verify_file(*key, *decode_signature(signer.sign(bytes)), dir.path() / "no");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), "No such file or directory (os error 2)");
}

TEST(Sha256File, MatchesTheKnownDigest) {
  korvo_testing::TempDir dir;
  // "abc" is the standard SHA-256 test message; a trailing newline would change the digest.
  korvo_testing::write_file(dir.path() / "f", "abc");
  EXPECT_EQ(sha256_file(dir.path() / "f"),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
}  // namespace korvo::gui::updater
