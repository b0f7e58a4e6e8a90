// korvo_client/json_encodings.cpp — the JSON value's text and binary encodings (dump, CBOR,
// MessagePack, UBJSON, BJData, BSON), compiled here once (see korvo_client/json.h).
#include "korvo_client/json.h"

template auto nlohmann::ordered_json::dump(const int, const char, const bool,
                                           const error_handler_t) const -> string_t;
template auto nlohmann::ordered_json::to_cbor(const basic_json&) -> std::vector<std::uint8_t>;
template auto nlohmann::ordered_json::to_cbor(const basic_json&,
                                              detail::output_adapter<std::uint8_t>) -> void;
template auto nlohmann::ordered_json::to_cbor(const basic_json&, detail::output_adapter<char>)
    -> void;
template auto nlohmann::ordered_json::to_msgpack(const basic_json&) -> std::vector<std::uint8_t>;
template auto nlohmann::ordered_json::to_msgpack(const basic_json&,
                                                 detail::output_adapter<std::uint8_t>) -> void;
template auto nlohmann::ordered_json::to_msgpack(const basic_json&, detail::output_adapter<char>)
    -> void;
template auto nlohmann::ordered_json::to_ubjson(const basic_json&, const bool, const bool)
    -> std::vector<std::uint8_t>;
template auto nlohmann::ordered_json::to_ubjson(const basic_json&,
                                                detail::output_adapter<std::uint8_t>, const bool,
                                                const bool) -> void;
template auto nlohmann::ordered_json::to_ubjson(const basic_json&, detail::output_adapter<char>,
                                                const bool, const bool) -> void;
template auto nlohmann::ordered_json::to_bjdata(const basic_json&, const bool, const bool)
    -> std::vector<std::uint8_t>;
template auto nlohmann::ordered_json::to_bjdata(const basic_json&,
                                                detail::output_adapter<std::uint8_t>, const bool,
                                                const bool) -> void;
template auto nlohmann::ordered_json::to_bjdata(const basic_json&, detail::output_adapter<char>,
                                                const bool, const bool) -> void;
template auto nlohmann::ordered_json::to_bson(const basic_json&) -> std::vector<std::uint8_t>;
template auto nlohmann::ordered_json::to_bson(const basic_json&,
                                              detail::output_adapter<std::uint8_t>) -> void;
template auto nlohmann::ordered_json::to_bson(const basic_json&, detail::output_adapter<char>)
    -> void;
