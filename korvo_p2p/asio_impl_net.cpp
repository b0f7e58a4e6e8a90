// korvo_p2p/asio_impl_net.cpp — Asio's out-of-line code for sockets, descriptors, the resolver,
// signals, serial ports and addresses, compiled here once; the rest of it is in asio_impl.cpp,
// which says why it is split.
#define ASIO_SOURCE

#include <asio/detail/config.hpp>

#include <asio/impl/connect_pipe.ipp>
#include <asio/impl/serial_port_base.ipp>
#include <asio/detail/impl/buffer_sequence_adapter.ipp>
#include <asio/detail/impl/descriptor_ops.ipp>
#include <asio/detail/impl/io_uring_descriptor_service.ipp>
#include <asio/detail/impl/io_uring_file_service.ipp>
#include <asio/detail/impl/io_uring_socket_service_base.ipp>
#include <asio/detail/impl/posix_serial_port_service.ipp>
#include <asio/detail/impl/reactive_descriptor_service.ipp>
#include <asio/detail/impl/reactive_socket_service_base.ipp>
#include <asio/detail/impl/resolver_service_base.ipp>
#include <asio/detail/impl/signal_set_service.ipp>
#include <asio/detail/impl/socket_ops.ipp>
#include <asio/detail/impl/win_iocp_file_service.ipp>
#include <asio/detail/impl/win_iocp_handle_service.ipp>
#include <asio/detail/impl/win_iocp_serial_port_service.ipp>
#include <asio/detail/impl/win_iocp_socket_service_base.ipp>
#include <asio/detail/impl/win_object_handle_service.ipp>
#include <asio/detail/impl/winrt_ssocket_service_base.ipp>
#include <asio/detail/impl/winsock_init.ipp>
#include <asio/generic/detail/impl/endpoint.ipp>
#include <asio/ip/impl/address.ipp>
#include <asio/ip/impl/address_v4.ipp>
#include <asio/ip/impl/address_v6.ipp>
#include <asio/ip/impl/host_name.ipp>
#include <asio/ip/impl/network_v4.ipp>
#include <asio/ip/impl/network_v6.ipp>
#include <asio/ip/detail/impl/endpoint.ipp>
#include <asio/local/detail/impl/endpoint.ipp>
