// The personal-data form: first name, last name and sex of the person about
// to be evaluated, confirmed with Y.
#pragma once
#include <string_view>

#include "records/subject.h"

namespace shell {

// The line under "By" on row 7.
inline constexpr std::string_view CreditLine = "The PIMO Team";

// The subject as last entered, once the user confirms it.
records::Subject PersonalForm();

}  // namespace shell
