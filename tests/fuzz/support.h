// Shared set-up of the fuzz targets: a private working directory, input bytes
// written as a data file, the headless console with no keys, and the run-time
// error report turned into an exception so that a reported failure (the
// correct answer to a damaged file) ends one input instead of the process.
#pragma once
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace fuzz {

struct Reported : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Once per process: enter a fresh temporary directory, start the headless console.
void Prepare();
// Writes bytes as the named file in the working directory.
void WriteInput(std::string_view name, const std::uint8_t* data, std::size_t size);
void RemoveInput(std::string_view name);
// The named file as it stands now (empty when missing).
std::string ReadOutput(std::string_view name);

// The descriptors open now, and closing those opened since (the files a reader
// left open when a report cut it short), sparing the fuzzer's own.
std::vector<int> OpenDescriptors();
void CloseLeftoverFiles(const std::vector<int>& before);

// Runs body; a run-time error report or a screen waiting for a key ends it.
template <typename Body>
void Run(Body body) {
  const std::vector<int> before = OpenDescriptors();
  try {
    body();
  } catch (const Reported&) {
  } catch (const std::runtime_error&) {  // the key script ran out
  }
  CloseLeftoverFiles(before);
}

}  // namespace fuzz
