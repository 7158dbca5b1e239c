// The client file as pimo-clients reads it: found in the data directory,
// checked whole before anything is shown or written, and its people named
// in Unicode.
#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "records/subject_record.h"
#include "tools/check/data_files.h"

namespace clienttool {

// "Pimo.Dat" of the current directory, entry 0 the owner. Returns ExitOk, or
// the exit code after a message on err naming shownPath: ExitUsage when the
// file cannot be read, ExitProblems when it is damaged. consequence ends the
// message about a damaged file.
int LoadClientFile(const std::string& shownPath, std::vector<records::SubjectRecord>& people, std::ostream& err,
                   std::string_view consequence = "nothing was exported");

// Code page 437 bytes as UTF-8, without trailing blanks.
std::string Utf8Text(std::string_view bytes);
// Why a file the tool needs could not be read, as its message says it.
std::string CannotRead(const check::DataFile& file);
// The columns UTF-8 text takes on a terminal: one per code point, which is
// right for every glyph of code page 437.
std::size_t Columns(std::string_view text);
// ASCII letters compared without regard to case.
bool SameIgnoringCase(std::string_view a, std::string_view b);
// The words of a text that blanks separate.
std::vector<std::string> Words(std::string_view text);
// The owner's record of the client file in the current directory, read
// quietly: false when there is none to read.
bool ReadOwner(const std::string& dir, records::SubjectRecord& owner);
// "FIRST LAST" as the user would type it.
std::string FullName(const records::SubjectRecord& record);
// The name of the primary style, by the last digit of the profile code;
// empty for a code that names none.
std::string_view StyleName(int profileCode);

// The record number (1..N) of the client the text names: "FIRST LAST" (exact,
// else ignoring case) or "#N". 0 when none or several match; the reason, with
// the candidates, is then in error.
int FindClient(const std::vector<records::SubjectRecord>& people, const std::string& name, std::string& error);

// A file of the data directory as the user named the directory ("Pimo.Dat"
// for ".", "DIR/Pimo.Dat" otherwise), for messages.
std::string InDir(const std::string& dir, const std::string& name);

// Text that is safe to print on a terminal: printable characters as they are,
// control characters as \xNN.
std::string Printable(std::string_view text);

}  // namespace clienttool
