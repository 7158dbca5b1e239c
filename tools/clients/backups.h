// The backups PIMO keeps of "Pimo.Dat": listed with what each holds, one put
// back as the client file, and a client taken out of all of them, under the
// change lock.
#pragma once
#include <ostream>
#include <string>

namespace clienttool {

// backups: newest first, each with its time, the owner's name and the number
// of clients; a damaged one says so. dir is the data directory as given.
// A folder that may not be used is refused with a message on err.
int ListClientBackups(const std::string& dir, std::ostream& out, std::ostream& err);

// restore BACKUP: checks the backup, then replaces "Pimo.Dat" with it through
// the atomic replacement, which keeps the current file as a backup first.
int RestoreClientBackup(const std::string& dir, const std::string& backup, std::ostream& out, std::ostream& err);

// forget "FIRST LAST" | #N: takes the client out of "Pimo.Dat" and out of
// every backup. A name is looked up in all of them (the client may be gone
// from "Pimo.Dat" already); #N is client N of "Pimo.Dat".
int ForgetClient(const std::string& dir, const std::string& name, std::ostream& out, std::ostream& err);

}  // namespace clienttool
