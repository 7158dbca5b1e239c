// Replies of the terminal to questions (cursor position, device attributes,
// pixel size): found in the input stream and taken out of it, keys left alone.
#pragma once
#include <string>
#include <string_view>

namespace terminal {

// Looks in input for a reply "Esc [ parameters final" and takes it out, leaving
// every other byte in place; reply gets the parameters. False when there is none
// yet; waiting is set when input ends in what may become the reply.
bool ExtractReply(std::string& input, char final, std::string& reply, bool& waiting);

// The direct-colour question: a background colour set as 48;2;1;2;3, then
// DECRQSS asks what the rendition is, then DA1, which every terminal answers,
// so its reply ends the wait. The rendition is reset afterwards.
extern const char DirectColourQuery[];
enum class DirectColour { Pending, Confirmed, Refused };
// Confirmed when the DECRQSS reply gives the colour back as it was set (38/48 ; 2
// or the colon forms, with or without a colour space); Refused once the DA1
// reply has come without that; Pending before.
DirectColour ReadDirectColourReplies(std::string_view input);
// Takes the replies (control strings, "Esc [ ?" answers) out of input, leaving typed keys.
void RemoveQueryReplies(std::string& input);

}  // namespace terminal
