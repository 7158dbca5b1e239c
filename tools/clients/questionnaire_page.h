// pimo-clients questionnaire --html FILE: the owner's questionnaire as one
// self-contained page that a client answers in any browser, offline. It shows
// the questions of "Questions.Dat" in file order, names and pronouns filled in
// as the question screen fills them, and ends with the answer code that
// pimo-clients add reads. The page asks for nothing over the network (its
// Content-Security-Policy forbids it), and no text of a data file is ever
// markup: it travels as JSON and is put into the page as text. The answers'
// style letters are not in the page.
#pragma once
#include <ostream>
#include <string>
#include <string_view>

#include "tools/clients/add_clients.h"
#include "tools/clients/command_line.h"

namespace clienttool {

// The page's markup, style and script; "/*QUESTIONNAIRE*/" stands where the
// data goes.
extern const std::string_view QuestionnairePageTemplate;

// The page for this questionnaire; ownerName and replyTo may be empty.
std::string QuestionnairePage(const Questionnaire& questionnaire, std::string_view ownerName, std::string_view replyTo);

// Text as a JSON string that is also safe inside a script element: no "<",
// ">" or "&", no line separators. Bytes 1..4 stay as the page's name markers.
std::string JsonString(std::string_view utf8);

int WriteQuestionnaire(const Command& command, const std::string& dir, std::ostream& out, std::ostream& err);

}  // namespace clienttool
