/*
 * Starts a child program with its standard input and output on two pipes, keeping the parent's
 * ends. line() reads what the child prints, and finish() closes its input and reaps it. finish()
 * also sets waited_, so that the destructor neither kills nor waits for that pid again.
 */
#include "testing/fake_tolka/running_fake_tolka.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <utility>

extern char** environ;

namespace korvo_testing::fake_tolka {

RunningFakeTolka::RunningFakeTolka(const std::vector<std::string>& args) {
  int in[2];
  int out[2];
  EXPECT_EQ(::pipe(in), 0);
  EXPECT_EQ(::pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  // The child must not keep the write end of its own input, or it would see no end of file when
  // finish() closes input_.
  posix_spawn_file_actions_addclose(&actions, in[1]);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> argv_text{FAKE_TOLKA_PATH};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  // These pointers lead into argv_text, which must stay unchanged until the spawn returns.
  std::vector<char*> argv;
  for (auto& a : argv_text) argv.push_back(a.data());
  argv.push_back(nullptr);
  EXPECT_EQ(::posix_spawn(&pid_, FAKE_TOLKA_PATH, &actions, nullptr, argv.data(), environ), 0);
  posix_spawn_file_actions_destroy(&actions);
  ::close(in[0]);
  ::close(out[1]);
  input_ = in[1];
  output_ = ::fdopen(out[0], "r");
}

RunningFakeTolka::~RunningFakeTolka() {
  if (input_ >= 0) ::close(input_);
  if (pid_ > 0 && !waited_) {
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  if (output_) std::fclose(output_);
}

std::string RunningFakeTolka::line() {
  std::string text;
  for (int c; (c = std::fgetc(output_)) != EOF && c != '\n';) text += static_cast<char>(c);
  return text;
}

int RunningFakeTolka::finish() {
  ::close(std::exchange(input_, -1));
  int status = 0;
  ::waitpid(pid_, &status, 0);
  waited_ = true;
  // A child ended by a signal has no exit status and gives -1.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace korvo_testing::fake_tolka
