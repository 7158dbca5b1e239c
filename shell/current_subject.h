// The person being evaluated, as entered on the personal-data form: read by
// the questionnaire (names and pronouns) and when the evaluation is stored.
#pragma once
#include "screen/text.h"

namespace shell {

struct Subject {
  Str80 FirstName;
  Str80 LastName;
  Str80 Sex;
};

// Written only by PersonalForm.
extern Subject CurrentSubject;

}  // namespace shell
