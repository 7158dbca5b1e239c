// Template codes over any line and any names: the expansion ends, stays within
// 80 characters and never reads outside its strings.
#include <cstdint>
#include <string_view>

#include "records/subject_record.h"
#include "report/template_codes.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 72) return 0;
  // Two raw records (names may hold anything a damaged file holds), then the line.
  records::SubjectRecord one = records::Decode(data);
  records::SubjectRecord two = records::Decode(data + 36);
  std::string_view rest(reinterpret_cast<const char*>(data + 72), size - 72);
  int centre = rest.empty() ? 40 : static_cast<unsigned char>(rest[0]) - 100;
  Str80 line(rest);
  report::ExpandCodes(line, one, two, centre, (size & 1) ? report::PronounsOf::Subject1 : report::PronounsOf::Subject2);
  if (line.size() > 80) __builtin_trap();
  return 0;
}
