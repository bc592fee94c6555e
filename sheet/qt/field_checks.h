#pragma once
// The field checks of sheet/core/field_check.h on line edits, as pages run them in Validate()
// and read the values in OnOK().

#include "sheet/qt/property_page.h"

#include <cstdint>
#include <optional>

class QLineEdit;

namespace av {

// Nothing when the edit holds an integer from min to max (stored in *value when given);
// otherwise the failure with the framework's message. A disabled edit never fails: the user
// could neither see nor reach what is wrong in it, so its text is taken only when it passes
// and *value otherwise keeps what it held.
std::optional<FieldFailure> CheckInteger(QLineEdit& edit, std::int64_t min, std::int64_t max,
                                         std::int64_t* value = nullptr);

// The same for a decimal number.
std::optional<FieldFailure> CheckNumber(QLineEdit& edit, double min, double max,
                                        double* value = nullptr);

// An edit that takes digits only (pasted text included).
void AcceptDigitsOnly(QLineEdit& edit);

} // namespace av
