// korvo/gui/updater/test_signer.cpp — minisign run as a child process for the tests.
#include "korvo/gui/updater/test_signer.h"

#include "korvo_client/child_process.h"
#include "korvo_client/command.h"

namespace korvo::gui::updater {

// Does not report failure itself: each early return leaves public_key_ empty, and that is what
// ok() tests. -W makes the secret key without a password, so neither this call nor sign() has to
// answer a prompt.
TestSigner::TestSigner() {
  const auto made = korvo_client::child_process::run(korvo_client::Command("minisign")
                                                         .arg("-G")
                                                         .arg("-p")
                                                         .arg((dir_.path() / "key.pub").string())
                                                         .arg("-s")
                                                         .arg((dir_.path() / "key.sec").string())
                                                         .arg("-W"));
  if (!made || !made->success()) return;
  const std::string pub = korvo_testing::read_file(dir_.path() / "key.pub");
  // Line two of the .pub file is the key.
  const auto lf = pub.find('\n');
  if (lf == std::string::npos) return;
  // Takes everything after the first line, then strips line ends: "comment\nKEY\n" becomes "KEY\n"
  // and then "KEY". If nothing is left, ok() stays false.
  std::string key = pub.substr(lf + 1);
  while (!key.empty() && (key.back() == '\n' || key.back() == '\r')) key.pop_back();
  public_key_ = std::move(key);
}

// minisign signs files, so the bytes go through one in dir_. Returns an empty string when the tool
// cannot be run or fails.
std::string TestSigner::sign(std::string_view bytes, bool legacy,
                             std::string_view trusted_comment) {
  // The counter gives each call its own names, file-0 with file-0.minisig, then file-1, so a later
  // call does not meet the files of an earlier one.
  const auto file = dir_.path() / ("file-" + std::to_string(count_++));
  korvo_testing::write_file(file, bytes);
  korvo_client::Command cmd("minisign");
  cmd.arg("-S");
  if (legacy) cmd.arg("-l");
  cmd.arg("-s")
      .arg((dir_.path() / "key.sec").string())
      .arg("-m")
      .arg(file.string())
      .arg("-x")
      .arg(file.string() + ".minisig")
      .arg("-t")
      .arg(std::string(trusted_comment));
  const auto done = korvo_client::child_process::run(cmd);
  if (!done || !done->success()) return {};
  return korvo_testing::read_file(file.string() + ".minisig");
}

}  // namespace korvo::gui::updater
