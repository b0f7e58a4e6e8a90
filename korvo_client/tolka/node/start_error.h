// korvo_client/tolka/node/start_error.h — why the chat node could not start: its identity key
// could not be used, a relay server's URL did not parse, or the chat endpoint could not start.
// Loading the key (identity.h) fails with the first kind; `message()` is the text people read.
//   if (!id) show(id.error().message());  // "could not use the identity key: ..."
#pragma once

#include <string>
#include <utility>

namespace korvo_client::tolka::node {

class StartError {
 public:
  enum class Kind {
    Key,       // the text says what was wrong with the key file
    Relay,     // the text is the relay URL as given
    Endpoint,  // the text is the endpoint's own failure
  };

  static StartError key(std::string text) { return StartError(Kind::Key, std::move(text)); }
  static StartError relay(std::string url) { return StartError(Kind::Relay, std::move(url)); }
  static StartError endpoint(std::string text) {
    return StartError(Kind::Endpoint, std::move(text));
  }

  Kind kind() const { return kind_; }
  const std::string& text() const { return text_; }

  // "could not use the identity key: <text>", "invalid relay `<url>`" or "could not start the
  // chat endpoint: <text>".
  std::string message() const;

  friend bool operator==(const StartError&, const StartError&) = default;

 private:
  StartError(Kind kind, std::string text) : kind_(kind), text_(std::move(text)) {}

  Kind kind_;
  std::string text_;
};

}  // namespace korvo_client::tolka::node
