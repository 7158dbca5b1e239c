// The smallest clean data set: one question, a table that gives every answer
// the code 11 (Steady), the eight fragments of that code, and the header and
// screen texts. Tests and the fuzz target break it one file at a time.
#pragma once
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace minimalset {

// Builds the data set in memory as a map from file name to raw bytes and puts it on disk in a
// separate step, so a caller can change, add or erase entries between Clean and Write. Text files
// go through CrLf, which ends each line with CR LF, the last one included; the code table is
// binary and is built apart.
inline std::string CrLf(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

inline std::string ProfileTable(int code, std::size_t size = 6667) {
  std::string table(size, '\0');
  for (int d = 1; d <= 6; ++d)
    for (int e = 1; e <= 6; ++e)
      for (int s = 1; s <= 6; ++s)
        for (int a = 1; a <= 6; ++a) {
          // The four answers, each 1 to 6, are read as decimal digits: 1, 2, 3, 4 gives offset
          // 1234, and the largest, 6666, just fits the default 6667 bytes. A smaller size drops
          // the entries beyond it; bytes that match no combination stay zero.
          std::size_t offset = static_cast<std::size_t>(d * 1000 + e * 100 + s * 10 + a);
          if (offset < size) table[offset] = static_cast<char>(code);
        }
  return table;
}

inline const std::vector<std::string> Question = {"How do you begin a task, $F1?",
                                                  "",
                                                  "S Ask who is involved",
                                                  "e Share the idea with others",
                                                  "A Gather the facts",
                                                  "D Decide at once",
                                                  "",
                                                  "",
                                                  ""};

using Files = std::map<std::string, std::string>;

inline Files Clean() {
  return {
      {"Questions.Dat", CrLf(Question)},
      {"Codes.Fmt", ProfileTable(11)},
      {"11-1.Typ", CrLf({"$CL$CP Your own style", "", "$F1, you work steadily."})},
      {"11-2.Typ", CrLf({"$FF", "$CL$CP $F2 $L2", "", "$CS1 likes calm, and $S1 keeps $S3 word."})},
      {"Scrn240S.Dat", CrLf({"What motivates $F2: security."})},
      {"Scrn260S.Dat", CrLf({"Speak calmly with $S2."})},
      {"Cloz-S.Dat", CrLf({"Give $S2 time to decide."})},
      {"Scrn270.Dat", CrLf({"General guidance."})},
      {"Scrn780.Dat", CrLf({"Closing words."})},
      {"Scrn790.Dat", CrLf({"No questionnaire is perfect."})},
      {"Header.Dat", CrLf({"$CLClient Report", "$CLFor $F1 $L1", "$CLOn $F2 $L2"})},
      {"Screen.Dat", CrLf({"Title One", "Title Two", "A line below"})},
      {"Inform.Dat", CrLf({"Welcome to the program."})},
  };
}

inline void Write(const std::filesystem::path& dir, const Files& files) {
  for (const auto& [name, bytes] : files) {
    // Binary mode keeps CR LF and the table's zero bytes exactly as given. The directory must
    // already exist, and files in it that the map does not name are left alone.
    std::ofstream out(dir / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
}

}  // namespace minimalset
