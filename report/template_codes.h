// Template codes in texts from the data files: "$F1" and "$L1" (subject 1's
// names), "$F2" and "$L2" (subject 2's), "$FF" (a page break), pronouns and
// titles "$S1".."$S5" and "$CS1".."$CS5" by one subject's sex, "$CP" (the line
// in capitals) and "$CL" (the line centred about a column).
#pragma once
#include <string_view>

#include "platform/text.h"
#include "records/subject_record.h"

namespace report {

// The one-character text that "$FF" becomes: code 0. Printing starts a new
// page after a line that holds it; on screen it shows as a blank cell.
inline constexpr std::string_view PageBreakMark{"\0", 1};

// Whether text begins with one of the codes above ("$F1", "$CS3", ...).
bool StartsTemplateCode(std::string_view text);

// Whose sex the pronoun and title codes follow.
enum class PronounsOf { Subject1, Subject2 };

Str80 ReplaceAll(std::string_view line, std::string_view code, std::string_view replacement);
void ExpandCodes(Str80& line, const records::SubjectRecord& subject1, const records::SubjectRecord& subject2,
                 int centreColumn, PronounsOf pronouns);

}  // namespace report
