// korvo_client/thread_name.h — names for the threads the client starts. Linux keeps 15 bytes of
// a thread name, so the kernel sees a prefix; the full name is kept here so that the process
// information can report the thread's role by its full name.
//   std::jthread([] { thread_name::set_current("korvo-control-timeout"); ... });
#pragma once

#include <string>
#include <string_view>

namespace korvo_client::thread_name {

// Names the calling thread: the longest prefix of `full` that the kernel keeps, and remembers
// `full` for `full_name`.
void set_current(std::string_view full);

// The full name registered for a kernel thread name, or `kernel_name` itself when none was.
std::string full_name(std::string_view kernel_name);

}  // namespace korvo_client::thread_name
