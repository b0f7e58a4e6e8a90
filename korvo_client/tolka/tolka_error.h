// korvo_client/tolka/tolka_error.h — the one error of talking to a tolka agent: reading a pasted
// target, probing the agent, every call of its chat API and every step of a watch. `message()`
// is the sentence a person reads; the GUI shows it as it stands (it may word some refusal codes
// its own way).
//   if (!health) show(health.error().message());  // "Could not reach 0a1b2c3d: no answer"
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <variant>

namespace korvo_client::tolka {

class TolkaError {
 public:
  // A sentence of our own (a target or conversation id that does not read).
  struct Message {
    std::string text;
    friend bool operator==(const Message&, const Message&) = default;
  };
  // The local peer could not start; the node's own wording.
  struct Start {
    std::string text;
    friend bool operator==(const Start&, const Start&) = default;
  };
  // The agent could not be reached, or did not answer in time.
  struct Unreachable {
    std::string short_id;
    std::string reason;
    friend bool operator==(const Unreachable&, const Unreachable&) = default;
  };
  // Something answered that is not a tolka agent.
  struct NotTolka {
    std::string short_id;
    friend bool operator==(const NotTolka&, const NotTolka&) = default;
  };
  // A tolka peer that is not an agent (another korvo).
  struct NotAnAgent {
    std::string text;
    friend bool operator==(const NotAnAgent&, const NotAnAgent&) = default;
  };
  // The agent speaks another version of the chat API.
  struct ApiMismatch {
    std::uint32_t api = 0;
    friend bool operator==(const ApiMismatch&, const ApiMismatch&) = default;
  };
  // The agent refused; `code` is its machine word, `message` its sentence.
  struct Refused {
    std::string code;
    std::string message;
    friend bool operator==(const Refused&, const Refused&) = default;
  };
  // The agent's answer did not read as what was asked for.
  struct Unreadable {
    friend bool operator==(const Unreadable&, const Unreadable&) = default;
  };

  using Variant = std::variant<Message, Start, Unreachable, NotTolka, NotAnAgent, ApiMismatch,
                               Refused, Unreadable>;

  // Out of line, as are the copies, moves, destruction and comparison: each file that inlined
  // them compiled the eight-way variant's members again.
  TolkaError(Message e);      // NOLINT: implicit from each variant
  TolkaError(Start e);        // NOLINT
  TolkaError(Unreachable e);  // NOLINT
  TolkaError(NotTolka e);     // NOLINT
  TolkaError(NotAnAgent e);   // NOLINT
  TolkaError(ApiMismatch e);  // NOLINT
  TolkaError(Refused e);      // NOLINT
  TolkaError(Unreadable e);   // NOLINT
  TolkaError(const TolkaError&);
  TolkaError(TolkaError&&) noexcept;
  TolkaError& operator=(const TolkaError&);
  TolkaError& operator=(TolkaError&&) noexcept;
  ~TolkaError();

  const Variant& variant() const { return v_; }
  template <class T>
  const T* get_if() const {
    return std::get_if<T>(&v_);
  }
  template <class T>
  bool is() const {
    return std::holds_alternative<T>(v_);
  }

  // The text as it stands for Message, Start, NotAnAgent and Refused (its message); "Could not
  // reach <short id>: <reason>"; "<short id> answered, but it is not a tolka"; "That tolka
  // speaks API <n>, but this korvo needs 3"; "That tolka sent an answer korvo could not read".
  std::string message() const;

  friend bool operator==(const TolkaError&, const TolkaError&);

 private:
  Variant v_;
};

}  // namespace korvo_client::tolka
