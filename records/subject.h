// The person about to be evaluated, as entered on the personal-data form:
// the questionnaire fills its texts from these names and pronouns, and the
// evaluation is stored under them.
#pragma once
#include "platform/text.h"

namespace records {

struct Subject {
  Str80 FirstName;
  Str80 LastName;
  Str80 Sex;
};

}  // namespace records
