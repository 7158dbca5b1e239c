// A report fragment of any bytes shown in the viewer and read with any keys:
// no key reads outside the report (the sanitizers watch every index), each key
// is taken, and the viewer ends on Esc. The first byte
// gives the number of keys, the bytes after it pick them; the rest is the
// fragment.
#include <cstdint>

#include "report/composition.h"
#include "report/report_state.h"
#include "screen/console.h"
#include "screen/keys.h"
#include "screen/test_seam.h"
#include "tests/fuzz/support.h"
#include "tests/support/report_data.h"
#include "viewer/viewer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzz::Prepare();
  static bool filesWritten = false;
  if (!filesWritten) {
    reportdata::WriteOwnerAndClient();
    reportdata::WriteEmptyFragments();
    filesWritten = true;
  }
  std::size_t keyCount = data[0] % 32;
  if (keyCount > size - 1) keyCount = size - 1;
  namespace script = screen::test_seam;
  script::Clear();
  const std::uint8_t moves[] = {keys::Up, keys::Down, keys::PgUp, keys::PgDn, keys::Home, keys::End};
  for (std::size_t i = 0; i < keyCount; ++i) {
    std::uint8_t pick = data[1 + i] % 8;
    if (pick < 6) script::Extended(moves[pick]);
    else if (pick == 6) script::Key(keys::Space);
    else {
      script::Key(keys::Backspace);  // help, then any key back
      script::Type("x");
    }
  }
  script::Key(keys::Esc);
  const std::string fragment = report::FragmentName(3, reportdata::OwnerCode, reportdata::ClientCode);
  fuzz::WriteInput(fragment, data + 1 + keyCount, size - 1 - keyCount);
  bool done = false;
  fuzz::Run([&] {
    viewer::ViewReport(1);
    done = true;
  });
  if (!done || script::Remaining() != 0) __builtin_trap();
  fuzz::RemoveInput(fragment);
  return 0;
}
