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
// given, takes the place of the cause's line (see NoteCause) as "pimo: REASON":
// what the system's error alone would tell wrongly.
[[noreturn]] void Report(int code, std::string_view place, std::string_view reason = {});

// Maps an errno value of a failed system call to the DOS error number.
int FromErrno(int err, bool writing);

// The system's side of a failed operation on a file, kept for the report: the
// file as the program names it, the errno, the DOS number it became and
// whether the file was to be written. A report of that number for that file
// adds one line after its own, on stderr once the terminal is back:
//   pimo: /home/u/.local/share/pimo/Pimo.Dat: Permission denied (make it writable: chmod u+w ...)
void NoteCause(std::string_view name, int err, int code, bool writing);
void ClearCause();

// Called first by Report: the console puts the terminal back. Set once at start.
using RestoreHook = void (*)();
void SetRestoreHook(RestoreHook hook);

// Called last by Report, after its lines: what else the program tells when it
// ends (PIMO: the printer trouble it met). Set once at start.
using LastWords = void (*)();
void SetLastWords(LastWords words);

}  // namespace runtime_error
