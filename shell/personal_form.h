// The personal-data form: first name, last name and sex of the person about
// to be evaluated, confirmed with Y; fills CurrentSubject.
#pragma once
#include <string_view>

namespace shell {

// The line under "By" on row 7.
inline constexpr std::string_view CreditLine = "The PIMO Team";

void PersonalForm();

}  // namespace shell
