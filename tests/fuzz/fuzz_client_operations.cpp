// "Pimo.Dat" of any length and content through every reader and writer of it:
// the owner's name, the client and room checks, saving the owner and a client,
// the chooser with removal and with the report, deleting all clients and
// printing the list. The
// first byte picks the operation, the second its name, code and keys; the rest
// is the file. A write keeps every record it should, byte for byte.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "clients/chooser.h"
#include "clients/client_file.h"
#include "clients/removal.h"
#include "clients/save_client.h"
#include "platform/printer/test_seam.h"
#include "printing/client_list.h"
#include "records/subject.h"
#include "records/subject_record.h"
#include "records/working_copy.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "screen/test_seam.h"
#include "tests/fuzz/support.h"

namespace {

using Record = std::string;  // 36 bytes as stored

// Whole records as a rewrite stores them: a name length beyond its field is held to it.
std::vector<Record> Normalised(const std::string& file) {
  std::vector<Record> out;
  for (std::size_t at = 0; at + records::RecordSize <= file.size(); at += records::RecordSize) {
    Record r = file.substr(at, records::RecordSize);
    for (auto [offset, field] : {std::pair{0, 15}, {16, 15}, {32, 1}})
      r[offset] = static_cast<char>(std::min<unsigned char>(static_cast<unsigned char>(r[offset]), field));
    out.push_back(r);
  }
  return out;
}

std::vector<Record> Stored() { return Normalised(fuzz::ReadOutput(std::string(records::ClientFileName))); }

Record Bytes(const records::SubjectRecord& s) {
  records::RecordBytes b = records::Encode(s);
  return Record(b.begin(), b.end());
}

records::SubjectRecord Decoded(const Record& r) {
  return records::Decode(reinterpret_cast<const std::uint8_t*>(r.data()));
}

// Every record of `part` occurs in `whole` at least as often.
bool Within(std::vector<Record> part, std::vector<Record> whole) {
  std::sort(part.begin(), part.end());
  std::sort(whole.begin(), whole.end());
  return std::includes(whole.begin(), whole.end(), part.begin(), part.end());
}

void Check(bool ok) {
  if (!ok) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  fuzz::Prepare();
  printer_port::test_seam::UseScript({});
  const std::uint8_t op = data[0] % 9, param = data[1];
  const std::string file(reinterpret_cast<const char*>(data + 2), size - 2);
  fuzz::WriteInput(records::ClientFileName, data + 2, size - 2);
  const std::vector<Record> before = Normalised(file);
  const bool hasOwner = !before.empty();
  namespace script = screen::test_seam;
  script::Clear();
  bool done = false;

  fuzz::Run([&] {
    switch (op) {
      case 0: Check(clients::OwnerName().size() <= 31); break;
      case 1: Check(clients::HasClients() == (before.size() > 1)); break;
      case 2:
        script::Type("x");
        Check(clients::CheckRoom() == (static_cast<long>(before.size()) - 1 < records::MaxClients));
        break;
      case 3: {
        script::Type("x");
        clients::SaveOwner(records::Subject{"Ann", "Lee", "F"}, param * 37);
        std::vector<Record> want = before;
        Record owner = Bytes(records::MakeRecord("Ann", "Lee", "F", param * 37));
        if (want.empty()) want.push_back(owner);
        else want[0] = owner;
        Check(Stored() == want);
        break;
      }
      case 4: {
        // A stored client's names (an update) or new ones (an insertion).
        records::SubjectRecord fresh = records::MakeRecord("Zoe", "Marsh", "F", param);
        if (before.size() > 1 && param % 2) fresh = Decoded(before[1 + param / 2 % (before.size() - 1)]);
        fresh.ProfileCode = param;
        script::Type("x");
        clients::SaveClient(fresh.FirstName.view(), fresh.LastName.view(), fresh.Sex.view(), param);
        records::SubjectRecord made = records::MakeRecord(fresh.FirstName, fresh.LastName, fresh.Sex, param);
        auto same = [&](const Record& r) { return records::SameClient(Decoded(r), made); };
        bool stored = std::any_of(before.begin() + 1, before.end(), same);
        std::vector<Record> after = Stored();
        if (!stored && static_cast<long>(before.size()) - 1 >= records::MaxClients) {
          Check(after == before);  // no room: the notice, and nothing written
          break;
        }
        Check(after.size() == before.size() + (stored ? 0 : 1) && after[0] == before[0]);
        for (const Record& r : after)
          if (&r != &after[0] && same(r)) Check(Decoded(r).ProfileCode == param);
        Check(std::count_if(after.begin() + 1, after.end(), same) >= 1);
        break;
      }
      case 5: {
        for (int i = 0; i < param % 16; ++i) script::Extended(param & 16 ? keys::PgDn : keys::Down);
        if (param & 32) script::Type("m");
        script::Key(keys::Enter);
        script::Type(param & 64 ? "y" : "n");
        script::Type("x");
        clients::ChooseClient(clients::Purpose::Remove);
        std::vector<Record> after = Stored();
        Check(after.size() == before.size() || (after.size() + 1 == before.size() && (param & 64)));
        Check(after[0] == before[0] && Within(after, before));
        break;
      }
      case 6:
        script::Type(param & 1 ? "y\r" : "n\r");
        script::Type("x");
        clients::DeleteAllClients();
        Check(param & 1 ? Stored() == std::vector<Record>{before[0]} : Stored() == before);
        break;
      case 7:
        printing::PrintClientList();  // stops at the completion box: typed-ahead keys are dropped
        break;
      default:
        // The report of the chosen client: its fragments, named from the stored
        // codes, are missing here, which ends in the report.
        for (int i = 0; i < param % 16; ++i) script::Extended(keys::Down);
        script::Key(keys::Enter);
        clients::ChooseClient(clients::Purpose::Report);
        break;
    }
    done = true;
  });
  // Only a file without a whole owner record may end in the report; the
  // chooser may also stop at a wait, printing stops at its completion box.
  if (!done && hasOwner && op != 5 && op != 7 && op != 8) __builtin_trap();
  if (op == 7 && hasOwner && console::DumpPage().find("Print Job Complete!") == std::string::npos) __builtin_trap();
  // The file is whole records, or untouched.
  std::string now = fuzz::ReadOutput(std::string(records::ClientFileName));
  Check(now == file || now.size() % records::RecordSize == 0);
  return 0;
}
