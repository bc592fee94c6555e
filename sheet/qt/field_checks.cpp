#include "sheet/qt/field_checks.h"

#include "sheet/core/field_check.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace av {

namespace {

template <typename T>
std::optional<FieldFailure> outcome(QLineEdit& edit, const sheet::FieldCheck<T>& check, T* value) {
    if (!check) {
        if (!edit.isEnabled())
            return std::nullopt;
        return FieldFailure{&edit, QString::fromStdString(check.message)};
    }
    if (value)
        *value = *check.value;
    return std::nullopt;
}

} // namespace

std::optional<FieldFailure> CheckInteger(QLineEdit& edit, std::int64_t min, std::int64_t max,
                                         std::int64_t* value) {
    return outcome(edit, sheet::checkIntegerField(edit.text().toStdString(), min, max), value);
}

std::optional<FieldFailure> CheckNumber(QLineEdit& edit, double min, double max, double* value) {
    return outcome(edit, sheet::checkNumberField(edit.text().toStdString(), min, max), value);
}

void AcceptDigitsOnly(QLineEdit& edit) {
    edit.setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), &edit));
}

} // namespace av
