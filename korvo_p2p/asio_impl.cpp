// korvo_p2p/asio_impl.cpp — Asio's out-of-line code, compiled here once. Every user of the library
// builds with ASIO_SEPARATE_COMPILATION, under which Asio's headers only declare it; otherwise each
// file that includes a socket or an io_context compiles all of it again.
#include <asio/impl/src.hpp>
