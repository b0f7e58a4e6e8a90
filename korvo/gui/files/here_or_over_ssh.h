// korvo/gui/files/here_or_over_ssh.h — the fixture of the files tests that run each case on this
// computer (a null host) and through the stand-in ssh, whose remote commands run here.
//   class UploadAll : public HereOrOverSsh {};
//   INSTANTIATE_TEST_SUITE_P(HereAndOverSsh, UploadAll, ::testing::Bool());
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

#include "korvo_client/ssh_target.h"
#include "testing/scoped_env.h"
#include "testing/stand_in_ssh.h"
#include "testing/temp_dir.h"

namespace korvo::gui::files {

class HereOrOverSsh : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (!GetParam()) return;
    korvo_testing::write_stand_in_ssh(dir_.path() / "ssh",
                                      {.fake_ssh = FAKE_SSH_PATH, .work = dir_.path()});
    env_ = std::make_unique<korvo_testing::ScopedEnv>(
        std::initializer_list<korvo_testing::ScopedEnv::Change>{
            {"DASKO_SSH", (dir_.path() / "ssh").string()}});
  }
  const korvo_client::transport::SshTarget* host() const {
    return GetParam() ? &machine_ : nullptr;
  }

  korvo_testing::TempDir dir_;
  std::unique_ptr<korvo_testing::ScopedEnv> env_;
  const korvo_client::transport::SshTarget machine_{
      .destination = "box", .binary = "dasko", .session = {}};
};

}  // namespace korvo::gui::files
