/*
 * Replaces the client file under a lock that is taken first, handed to the replacement and held
 * until that has returned.
 */
#include "tests/support/client_file.h"

#include <string>

#include "platform/runtime_error.h"

namespace clientfile {

void Write(const std::vector<records::SubjectRecord>& records) {
  files::ChangeLock lock;
  if (records::LockClientFile(lock) == files::LockResult::Busy)
    runtime_error::Report(runtime_error::AccessDenied, "lock " + std::string(records::ClientFileName));
  records::ReplaceClientFile(lock, records);
}

}  // namespace clientfile
