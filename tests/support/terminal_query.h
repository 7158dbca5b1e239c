// A question to the terminal and its CSI reply, for test programs that check
// what the terminal reports (the cursor position at start-up).
#pragma once
#include <string>
#include <string_view>

namespace terminal_query {

// Looks in input for a reply "Esc [ parameters final" and takes it out, leaving
// every other byte in place; reply gets the parameters. False when there is none
// yet; waiting is set when input ends in what may become the reply.
bool ExtractReply(std::string& input, char final, std::string& reply, bool& waiting);

// Sends request on the started terminal and waits up to timeoutMs for the reply
// "Esc [ parameters final"; reply gets the parameters (for "Esc [ 6 n":
// "row;column"). Other bytes that come meanwhile go on to the terminal layer
// (keys, its answers). False without a reply in time.
bool Ask(std::string_view request, char final, int timeoutMs, std::string& reply);

}  // namespace terminal_query
