// The 36-byte record of one person in "Pimo.Dat", and the whole-file reads
// and writes that every operation on the client file goes through.
//
// Layout (little-endian): 0 FirstName (length byte, 15 characters), 16 LastName
// (the same), 32 Sex (length byte, one character), 34 ProfileCode (int16).
// Record 0 is the owner, records 1..N the clients sorted by last name, then
// first name. The bytes after a name's length are kept as they were read, so a
// record read and written again is unchanged byte for byte.
#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_change.h"
#include "platform/files.h"
#include "platform/text.h"

namespace records {

inline constexpr std::string_view ClientFileName = "Pimo.Dat";
inline constexpr std::size_t RecordSize = 36;
inline constexpr int MaxClients = 500;
// Every change keeps the version it replaces in "Pimo.Dat.backups"; the newest
// ones are kept.
inline constexpr files::BackupPlan ClientBackups{50};

struct SubjectRecord {
  Str15 FirstName;
  Str15 LastName;
  Str<1> Sex;
  std::int16_t ProfileCode = 0;
};

using RecordBytes = std::array<std::uint8_t, RecordSize>;
RecordBytes Encode(const SubjectRecord& record);
SubjectRecord Decode(const std::uint8_t* bytes);

// A record as an evaluation stores it: names padded with blanks to 15.
SubjectRecord MakeRecord(std::string_view first, std::string_view last, std::string_view sex, int code);

// Every whole record of "Pimo.Dat" (a short tail is ignored), read in one
// read, with the run-time error report on any failure. Every part of the
// programs reads the file through here, once for each thing it does, and
// works on the records it read.
std::vector<SubjectRecord> ReadClientFile();
// "Pimo.Dat" of the folder dir in one read, at most limit bytes of it (a
// longer file gives one byte more), for a tool that says itself what keeps it
// from being read.
files::WholeFile TryReadClientFile(std::size_t limit, const std::string& dir = ".");
// Every whole record of the bytes of a client file.
std::vector<SubjectRecord> DecodeAll(std::span<const std::uint8_t> bytes);
// Opens "Pimo.Dat" for reading and writing, creating it empty where there is
// none; whether it is empty. A file that is there but cannot be opened ends
// the program with the run-time error report: creating it anew would empty it.
bool OpenClientFile();
// Every change of "Pimo.Dat" is read, change and replace under its change lock,
// so that two programs on one file never lose each other's changes. Waits at
// most files::ChangeWaitMs: Locked or Busy (a failure is reported).
files::LockResult LockClientFile(files::ChangeLock& lock);
std::vector<std::uint8_t> EncodeAll(const std::vector<SubjectRecord>& records);
// Replaces "Pimo.Dat" with these records, atomically and durably, under the
// lock the caller holds; the replaced version is kept as a backup.
void ReplaceClientFile(const files::ChangeLock& lock, const std::vector<SubjectRecord>& records);
// Takes the lock, replaces and lets go; busy after the wait is access denied.
void WriteClientFile(const std::vector<SubjectRecord>& records);

}  // namespace records
