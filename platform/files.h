// Files in the current directory, as the programs use them: files of
// fixed-size records and text files read through a caller-given buffer (the
// atomic replacement of a whole file is file_change.h). The checked operations end the program
// with the run-time error report on failure; the Try forms return the DOS
// error number instead (0 for success), for the few places that handle it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace files {

enum class Access { ReadOnly, ReadWrite };

struct RecordFile {
  int fd = -1;
  std::size_t recordSize = 1;
  std::string name;
};

int TryOpen(RecordFile& file, std::string_view name, std::size_t recordSize, Access access);
void Open(RecordFile& file, std::string_view name, std::size_t recordSize, Access access);
// Creates the file empty, but only where no file of that name exists.
void CreateNew(RecordFile& file, std::string_view name, std::size_t recordSize);
void Seek(RecordFile& file, long record);
void Read(RecordFile& file, void* record);
void Write(RecordFile& file, const void* record);
long Size(RecordFile& file);   // in whole records
bool AtEnd(RecordFile& file);  // no whole record left to read
void Close(RecordFile& file);

// A whole regular file as one read finds it: the size the file has when it is
// opened is read in one read (a file that grows meanwhile is read on).
struct WholeFile {
  std::vector<std::uint8_t> bytes;  // at most limit + 1: one more shows a longer file
  int code = 0;                     // the DOS error number; 0 when read
  std::string_view step;            // the failed operation, "open" or "read"
  std::string reason;               // why, in words, for a tool's message
  bool missing = false;             // no file of that name at all, not even a link
};
inline constexpr std::size_t NoLimit = static_cast<std::size_t>(-1) / 2;
WholeFile ReadWholeFile(std::string_view name, std::size_t limit);

// The whole of a regular file, at most limit bytes of it (a longer file gives
// limit + 1, so that the caller can tell); the DOS error number, 0 on success.
int TryReadAll(std::string_view name, std::size_t limit, std::vector<std::uint8_t>& bytes);

inline constexpr std::size_t TextBufferSize = 4096;
inline constexpr char CtrlZ = 26;

struct TextFile {
  int fd = -1;
  std::string name;
  std::span<char> buffer;
  std::size_t filled = 0;  // bytes in the buffer
  std::size_t next = 0;    // next byte to hand out
  bool physicalEnd = false;
  // Reads of an unchecked file do not end the program: a failure ends the
  // text there and leaves its DOS error number in ioResult.
  bool checked = true;
  int ioResult = 0;
};

int TryOpenText(TextFile& file, std::string_view name, std::span<char> buffer);
void OpenText(TextFile& file, std::string_view name, std::span<char> buffer);
// The next byte as it stands (CR and LF included); Ctrl-Z at the end of the file.
char ReadChar(TextFile& file);
// The rest of the current line up to its line end (LF, CR LF or CR), at most
// maxLength bytes; the rest of a longer line is skipped, as is the line end.
std::string ReadLine(TextFile& file, std::size_t maxLength);
void SkipLine(TextFile& file);
// At the physical end of the file, or at a Ctrl-Z.
bool TextAtEnd(TextFile& file);
// Whether the next byte ends a line (or the file).
bool TextAtLineEnd(TextFile& file);
void CloseText(TextFile& file);

}  // namespace files
