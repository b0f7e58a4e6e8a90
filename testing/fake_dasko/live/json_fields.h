// testing/fake_dasko/live/json_fields.h — the members of the live daemon's JSON, written and read
// through functions compiled once in json_fields.cpp. nlohmann's converting templates (an
// object built from an initializer list of mixed values, `get<T>()`, assigning a value to a
// member) cost a second or more of compile time in every file that uses them; these do not.
//   Json row = json_object({{"id", tab.id}, {"active", true}, {"panes", count}});
//   set_member(row, {"title", title});
//   if (!read_member(json, "name", name)) ...   // there, but not a text
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvo_client/json.h"

namespace korvo_testing::fake_dasko::live {

// One member of an object: its key and its value, converted out of line. Integers of every
// width take the overload of their signedness.
struct Field {
  Field(std::string_view key, korvo_client::Json value);
  Field(std::string_view key, std::string_view text);
  Field(std::string_view key, const std::string& text);
  Field(std::string_view key, const char* text);
  Field(std::string_view key, std::nullptr_t);
  Field(std::string_view key, bool flag);
  Field(std::string_view key, int number);
  Field(std::string_view key, long number);
  Field(std::string_view key, unsigned number);
  Field(std::string_view key, unsigned long number);
  Field(std::string_view key, double number);
  Field(std::string_view key, const std::vector<std::string>& texts);

  std::string key;
  korvo_client::Json value;
};

// An object of the fields, in their order.
korvo_client::Json json_object(std::initializer_list<Field> fields);
// Sets the member, replacing one of the same key. `target` is an object or null.
void set_member(korvo_client::Json& target, Field field);
// The texts as a JSON array.
korvo_client::Json texts(const std::vector<std::string>& items);
// The member's value, or nullptr when `value` is no object or has no such member.
const korvo_client::Json* member(const korvo_client::Json& value, std::string_view key);

// Reading a member into `out`: an absent member leaves `out` as it is and reads as true; a
// member of another type (a negative or too large number for an unsigned one, a list with an
// item that is no text) reads as false and leaves `out` as it is.
bool read_member(const korvo_client::Json& object, std::string_view key, std::string& out);
bool read_member(const korvo_client::Json& object, std::string_view key, bool& out);
bool read_member(const korvo_client::Json& object, std::string_view key, std::uint64_t& out);
bool read_member(const korvo_client::Json& object, std::string_view key, std::uint32_t& out);
bool read_member(const korvo_client::Json& object, std::string_view key, std::uint16_t& out);
bool read_member(const korvo_client::Json& object, std::string_view key,
                 std::vector<std::string>& out);

// The value when it is a text, else none.
std::optional<std::string> text_of(const korvo_client::Json& value);

}  // namespace korvo_testing::fake_dasko::live
