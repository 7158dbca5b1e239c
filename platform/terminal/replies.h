// Replies of the terminal to questions (cursor position, device attributes,
// pixel size): found in the input stream and taken out of it, keys left alone.
#pragma once
#include <string>

namespace terminal {

// Looks in input for a reply "Esc [ parameters final" and takes it out, leaving
// every other byte in place; reply gets the parameters. False when there is none
// yet; waiting is set when input ends in what may become the reply.
bool ExtractReply(std::string& input, char final, std::string& reply, bool& waiting);

}  // namespace terminal
