#include "korvo_client/thread_name.h"

#include <pthread.h>

#include <thread>

#include <gtest/gtest.h>

namespace korvo_client::thread_name {
namespace {

TEST(ThreadName, KernelKeepsAPrefixAndTheFullNameIsRecovered) {
  std::string kernel;
  std::thread([&] {
    set_current("korvo-control-timeout");
    char buffer[32] = {};
    ::pthread_getname_np(::pthread_self(), buffer, sizeof buffer);
    kernel = buffer;
  }).join();
  EXPECT_EQ(kernel, "korvo-control-t");
  EXPECT_EQ(full_name(kernel), "korvo-control-timeout");
  EXPECT_EQ(full_name("korvo-reader"), "korvo-reader");
  EXPECT_EQ(full_name("unrelated"), "unrelated");
}

}  // namespace
}  // namespace korvo_client::thread_name
