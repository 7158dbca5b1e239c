// pimo-clients questionnaire --pdf FILE: the questionnaire as a paper form,
// through the same printer page layout and PDF renderer as the reports. The
// client is not known yet: a name addressed between commas ("$F1, when you
// ...") is left out, any other a blank line to fill in, and pronouns read "he
// or she". Each question has a tick box per answer; the owner types the ticked
// numbers in with pimo-clients add --answers.
#pragma once
#include <ostream>
#include <string>
#include <string_view>

#include "tools/clients/add_clients.h"
#include "tools/clients/command_line.h"

namespace clienttool {

// The printer's byte stream of the form: code page 437 lines ended by CR LF,
// pages by a form feed. ownerName (code page 437) may be empty.
std::string PaperFormBytes(const Questionnaire& questionnaire, std::string_view ownerName);

// A question's text on paper, as described above.
std::string PaperText(std::string_view raw);

int WritePaperForm(const Command& command, const std::string& dir, std::ostream& out, std::ostream& err);

}  // namespace clienttool
