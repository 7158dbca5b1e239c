// The run-time error report: a failed file operation ends the program with
// "Runtime error N at PLACE" on standard error and exit code N (DOS numbers).
#pragma once
#include <string_view>

namespace runtime_error {

// DOS error numbers used by the report.
enum Code : int {
  FileNotFound = 2,
  PathNotFound = 3,
  TooManyOpenFiles = 4,
  AccessDenied = 5,
  DiskReadError = 100,   // also a read past the end of a file
  DiskWriteError = 101,  // also a full disk
  FileNotOpen = 103,
  HeapOverflow = 203,
};

// Restores the terminal, reports and exits with the code. PLACE names the
// operation and the file, for example "open Questions.Dat". A reason, when
// given, follows on a line of its own: what the number alone would not say.
[[noreturn]] void Report(int code, std::string_view place, std::string_view reason = {});

// Maps an errno value of a failed system call to the DOS error number.
int FromErrno(int err, bool writing);

// Called first by Report: the console puts the terminal back. Set once at start.
using RestoreHook = void (*)();
void SetRestoreHook(RestoreHook hook);

}  // namespace runtime_error
