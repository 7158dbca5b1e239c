// A part of the machine that a test needs is missing (a tool, a locale, a
// server that will not start). On a developer's machine the test is skipped
// with the reason; under CI=true, where tools/ensure-packages has installed
// every part, the same reason is a failure.
//   if (!Have("xterm")) SKIP_FOR_MISSING_PART("xterm is not installed");
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <string_view>

namespace testenv {

inline bool InCi() {
  const char* ci = std::getenv("CI");
  return ci && std::string_view(ci) == "true";
}

}  // namespace testenv

#define SKIP_FOR_MISSING_PART(reason)                                    \
  do {                                                                   \
    if (testenv::InCi()) GTEST_FAIL() << "missing under CI: " << reason; \
    GTEST_SKIP() << reason;                                              \
  } while (0)
