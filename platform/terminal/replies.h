// Replies of the terminal to questions (device attributes, graphics settings,
// renditions): one scanner finds them in the input stream, where keys typed
// meanwhile may stand between them; the readers below and the graphics probe
// take what they asked for from what it finds.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace terminal {

// A sequence in terminal input that may be a reply: CSI "Esc [ parameters
// intermediates final", or a control string (DCS "Esc P", APC "Esc _") up to
// its ST "Esc \".
struct ReplySequence {
  std::size_t begin = 0;           // the Esc that starts it
  std::size_t end = 0;             // just past it; the input's size when incomplete
  bool complete = false;           // false: the input ends inside it
  char introducer = 0;             // '[' for CSI, 'P' for DCS, '_' for APC
  std::string_view parameters;     // CSI: the bytes 0x30..0x3F, as "?62;4"
  std::string_view intermediates;  // CSI: the bytes 0x20..0x2F after them
  char final = 0;                  // CSI: the next byte, whatever it is
  std::string_view body;           // control string: between its introducer and ST
};

// The first sequence that starts at or after from; none when no Esc there
// starts one. A reader that does not take it goes on from begin + 1, so that a
// key such as Alt+P ("Esc P") cannot hide a reply behind it.
std::optional<ReplySequence> FindReply(std::string_view input, std::size_t from);
// "Esc [ ? digits and ; final": the form of DA1 and XTSMGRAPHICS replies, which no key sends.
bool IsPrivateReply(const ReplySequence& sequence);

// The direct-colour question: a background colour set as 48;2;1;2;3, then
// DECRQSS asks what the rendition is, then DA1, which every terminal answers,
// so its reply ends the wait. The rendition is reset afterwards.
extern const char DirectColourQuery[];
enum class DirectColour { Pending, Confirmed, Refused };
// Confirmed when the DECRQSS reply gives the colour back as it was set (38/48 ; 2
// or the colon forms, with or without a colour space); Refused once the DA1
// reply has come without that; Pending before.
DirectColour ReadDirectColourReplies(std::string_view input);

}  // namespace terminal
