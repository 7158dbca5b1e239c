// Client records encoded by the program's own record code.
#include "tests/support/client_record.h"

#include "records/subject_record.h"

namespace clientrecord {

std::string Record(const std::string& first, const std::string& last, const std::string& sex, int code) {
  records::RecordBytes bytes = records::Encode(records::MakeRecord(first, last, sex, code));
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace clientrecord
