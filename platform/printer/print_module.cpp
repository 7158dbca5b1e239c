// Opens the print module from the running program's own folder (build/ in the
// build tree, libexec/pimo when installed); never from a path the environment names.
#include "platform/printer/print_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

namespace printer_port {
namespace {

std::string ProgramFolder() {
  char path[PATH_MAX];
  ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return "";
  std::string program(path, static_cast<std::size_t>(length));
  return program.substr(0, program.rfind('/') + 1);
}

const PrintModule* OpenModule() {
  std::string folder = ProgramFolder();
  if (folder.empty()) return nullptr;
  void* handle = dlopen((folder + PrintModuleFile).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) return nullptr;
  auto entry = reinterpret_cast<const PrintModule* (*)()>(dlsym(handle, PrintModuleEntry));
  const PrintModule* module = entry ? entry() : nullptr;
  if (module && module->abi == PrintModuleAbi) return module;
  dlclose(handle);
  return nullptr;
}

}  // namespace

const PrintModule* LoadPrintModule() {
  static const PrintModule* module = OpenModule();
  return module;
}

}  // namespace printer_port
