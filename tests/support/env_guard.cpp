// Setting variables and putting back what was there, latest first.
#include "tests/support/env_guard.h"

#include <cstdlib>

namespace testenv {
namespace {

void Apply(const std::string& name, const std::optional<std::string>& value) {
  if (value) setenv(name.c_str(), value->c_str(), 1);
  else unsetenv(name.c_str());
}

}  // namespace

void Guard::Set(const std::string& name, std::optional<std::string> value) {
  const char* old = std::getenv(name.c_str());
  saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
  Apply(name, value);
}

Guard::~Guard() {
  for (auto it = saved.rbegin(); it != saved.rend(); ++it) Apply(it->first, it->second);
}

}  // namespace testenv
