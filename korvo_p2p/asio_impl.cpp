// korvo_p2p/asio_impl.cpp — Asio's out-of-line code, compiled here once: its executors, contexts,
// reactors, strands and timers; the sockets, descriptors, resolver and addresses are in
// asio_impl_net.cpp. Every user of the library builds with ASIO_SEPARATE_COMPILATION, under which
// Asio's headers only declare this code; otherwise each file that includes a socket or an
// io_context compiles all of it again. The two files together include every part that Asio's
// asio/impl/src.hpp lists (check when Asio is upgraded), each once; as one file it was the
// slowest of the library to compile.
#define ASIO_SOURCE

#include <asio/detail/config.hpp>

#include <asio/impl/any_io_executor.ipp>
#include <asio/impl/cancellation_signal.ipp>
#include <asio/impl/error.ipp>
#include <asio/impl/error_code.ipp>
#include <asio/impl/execution_context.ipp>
#include <asio/impl/executor.ipp>
#include <asio/impl/handler_alloc_hook.ipp>
#include <asio/impl/io_context.ipp>
#include <asio/impl/multiple_exceptions.ipp>
#include <asio/impl/system_context.ipp>
#include <asio/impl/thread_pool.ipp>
#include <asio/detail/impl/dev_poll_reactor.ipp>
#include <asio/detail/impl/epoll_reactor.ipp>
#include <asio/detail/impl/eventfd_select_interrupter.ipp>
#include <asio/detail/impl/handler_tracking.ipp>
#include <asio/detail/impl/io_uring_service.ipp>
#include <asio/detail/impl/kqueue_reactor.ipp>
#include <asio/detail/impl/null_event.ipp>
#include <asio/detail/impl/pipe_select_interrupter.ipp>
#include <asio/detail/impl/posix_event.ipp>
#include <asio/detail/impl/posix_mutex.ipp>
#include <asio/detail/impl/posix_thread.ipp>
#include <asio/detail/impl/posix_tss_ptr.ipp>
#include <asio/detail/impl/scheduler.ipp>
#include <asio/detail/impl/select_reactor.ipp>
#include <asio/detail/impl/service_registry.ipp>
#include <asio/detail/impl/socket_select_interrupter.ipp>
#include <asio/detail/impl/strand_executor_service.ipp>
#include <asio/detail/impl/strand_service.ipp>
#include <asio/detail/impl/thread_context.ipp>
#include <asio/detail/impl/throw_error.ipp>
#include <asio/detail/impl/timer_queue_ptime.ipp>
#include <asio/detail/impl/timer_queue_set.ipp>
#include <asio/detail/impl/win_iocp_io_context.ipp>
#include <asio/detail/impl/win_event.ipp>
#include <asio/detail/impl/win_mutex.ipp>
#include <asio/detail/impl/win_static_mutex.ipp>
#include <asio/detail/impl/win_thread.ipp>
#include <asio/detail/impl/win_tss_ptr.ipp>
#include <asio/detail/impl/winrt_timer_scheduler.ipp>
#include <asio/execution/impl/bad_executor.ipp>
#include <asio/execution/impl/receiver_invocation_error.ipp>
#include <asio/experimental/impl/channel_error.ipp>
