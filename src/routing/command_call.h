// What one command row's action receives: the open store, the values the handlers take, and
// the chat to answer in. Actions run under the store lock; their replies are queued and go out
// only after the command's writes have been saved.
#pragma once

#include <string>
#include <string_view>

#include "routing/chat.h"
#include "store/store.h"
#include "world/player_registry.h"

namespace yx {

struct CommandCall {
  Store& store;
  const std::string& p;   // the sender's PlayerId (registered before the action runs)
  const std::string& m;   // the master's PlayerId; "" while there is none
  const std::string& a;   // CommandArgument: the text after the word; "" for an exact row
  std::string_view word;  // the CommandWord that matched
  Chat& chat;

  // The argument as the PlayerId it names, for every command whose argument names a player
  // (store/player_registry.h): "" when it names nobody.
  std::string NamedPlayer() const { return NamedPlayerId(a); }

  // Answers the player's message with the text, framed for the chat (routing/chat.h). Every
  // handler result goes out this way, even an empty one.
  void Reply(std::string_view text) { chat.Answer(text); }
  // The same, as a message that answers nothing (the compensation's success card).
  void Post(std::string_view text) { chat.Post(text); }
  // A host log line, for what only the operator can mend; sent with the replies.
  void Log(const std::string& line) { chat.Log(line); }
};

}  // namespace yx
