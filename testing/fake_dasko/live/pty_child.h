// testing/fake_dasko/live/pty_child.h — a program running in a pseudo terminal: the pane's shell
// or agent. The master side is non-blocking; the owner polls it, reads the program's output and
// writes its input. Dropping the owner hangs the terminal up, and a program that does not go
// within half a second is killed; either way it is reaped.
//   auto child = PtyChild::spawn({"/bin/sh"}, {"TERM=xterm-256color"}, "/tmp", 24, 80);
//   child->resize(30, 100);  // TIOCSWINSZ: the program gets SIGWINCH
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/unique_fd.h"

namespace korvo_testing::fake_dasko::live {

class PtyChild {
 public:
  // Starts argv[0] (a path, or a name looked up on PATH by the caller beforehand) with exactly
  // `environment` ("NAME=value" entries) in `cwd` (the home folder when `cwd` cannot be
  // entered), on a terminal of `rows` x `columns`. The child gets default signal handling and
  // no descriptor of the daemon's. The reason names what failed.
  static std::expected<PtyChild, std::string> spawn(const std::vector<std::string>& argv,
                                                    const std::vector<std::string>& environment,
                                                    const std::filesystem::path& cwd,
                                                    std::uint16_t rows, std::uint16_t columns);

  PtyChild(PtyChild&& other) noexcept;
  PtyChild& operator=(PtyChild&& other) noexcept;
  PtyChild(const PtyChild&) = delete;
  PtyChild& operator=(const PtyChild&) = delete;
  ~PtyChild();

  int fd() const { return master_.get(); }
  pid_t pid() const { return pid_; }

  void resize(std::uint16_t rows, std::uint16_t columns);

  // Reads what the program wrote into `out` (appended), up to kReadBudget bytes a call. Returns
  // false once the terminal is hung up and nothing was left to read: every process on it has
  // closed it, usually by exiting.
  bool read_into(std::string& out);
  static constexpr std::size_t kReadBudget = 1 << 20;
  // Queues `bytes` for the program and writes what the terminal takes now; the rest goes out
  // with `flush` when the descriptor is writable again.
  void write(std::string_view bytes);
  void flush();
  bool has_pending_input() const { return !pending_.empty(); }

  // The exit status once the program has ended (waitpid's status), reaping it; none while it
  // runs.
  std::optional<int> poll_exit();

 private:
  PtyChild(korvo_client::UniqueFd master, pid_t pid) : master_(std::move(master)), pid_(pid) {}
  void end();

  korvo_client::UniqueFd master_;
  pid_t pid_ = -1;  // -1 once reaped
  std::string pending_;
};

}  // namespace korvo_testing::fake_dasko::live
