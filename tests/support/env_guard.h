// Environment variables set (or removed) for one test and put back after it.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace testenv {

struct Guard {
  Guard() = default;
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;
  ~Guard();
  // nullopt removes the variable.
  void Set(const std::string& name, std::optional<std::string> value);
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
};

}  // namespace testenv
