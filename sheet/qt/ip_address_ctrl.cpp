#include "sheet/qt/ip_address_ctrl.h"

#include "capture/core/raw_address.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QValidator>

namespace av {

namespace {

constexpr int kOctetDigits = 3;

// Up to three digits with a value of at most 255; nothing else can be typed or pasted.
class OctetValidator final : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& /*pos*/) const override {
        if (input.size() > kOctetDigits)
            return Invalid;
        for (const QChar c : input) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return Invalid;
        }
        if (!input.isEmpty() && input.toInt() > 255)
            return Invalid;
        return Acceptable;
    }
};

} // namespace

CIPAddressCtrl::CIPAddressCtrl(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (i > 0)
            layout->addWidget(new QLabel(QStringLiteral("."), this));
        auto* field = new QLineEdit(this);
        field->setValidator(new OctetValidator(field));
        field->setAlignment(Qt::AlignCenter);
        field->setMaxLength(kOctetDigits);
        field->setFixedWidth(field->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 8);
        field->installEventFilter(this);
        const int index = static_cast<int>(i);
        connect(field, &QLineEdit::textEdited, this,
                [this, index](const QString& text) { onEdited(index, text); });
        connect(field, &QLineEdit::textChanged, this, &CIPAddressCtrl::addressChanged);
        layout->addWidget(field);
        fields_[i] = field;
    }
    layout->addStretch(1);
    setFocusProxy(fields_[0]);
}

void CIPAddressCtrl::SetAddress(std::uint32_t rawAddress) {
    const auto octets = addressOctets(rawAddress);
    for (std::size_t i = 0; i < fields_.size(); ++i)
        fields_[i]->setText(QString::number(octets[i]));
}

void CIPAddressCtrl::SetAddressText(const QString& dotted) {
    if (const auto address = rawAddressFromText(dotted.toStdString()))
        SetAddress(*address);
    else
        ClearAddress();
}

void CIPAddressCtrl::ClearAddress() {
    for (QLineEdit* field : fields_)
        field->clear();
}

bool CIPAddressCtrl::IsBlank() const {
    for (const QLineEdit* field : fields_) {
        if (!field->text().isEmpty())
            return false;
    }
    return true;
}

int CIPAddressCtrl::GetAddress(std::array<std::uint8_t, 4>& octets) const {
    int filled = 0;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        const QString text = fields_[i]->text();
        octets[i] = static_cast<std::uint8_t>(text.toInt());
        if (!text.isEmpty())
            ++filled;
    }
    return filled;
}

QString CIPAddressCtrl::Text() const {
    std::array<std::uint8_t, 4> octets{};
    GetAddress(octets);
    return QStringLiteral("%1.%2.%3.%4")
        .arg(octets[0])
        .arg(octets[1])
        .arg(octets[2])
        .arg(octets[3]);
}

int CIPAddressCtrl::indexOf(const QObject* field) const {
    for (std::size_t i = 0; i < fields_.size(); ++i) {
        if (fields_[i] == field)
            return static_cast<int>(i);
    }
    return -1;
}

void CIPAddressCtrl::focusField(int index, bool atEnd) {
    if (index < 0 || index >= static_cast<int>(fields_.size()))
        return;
    QLineEdit* field = fields_[static_cast<std::size_t>(index)];
    field->setFocus(Qt::OtherFocusReason);
    if (atEnd)
        field->end(false);
    else
        field->selectAll();
}

void CIPAddressCtrl::onEdited(int index, const QString& text) {
    if (text.size() == kOctetDigits)
        focusField(index + 1, false);
}

bool CIPAddressCtrl::eventFilter(QObject* watched, QEvent* event) {
    const int index = indexOf(watched);
    if (index < 0 || event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const QLineEdit* field = fields_[static_cast<std::size_t>(index)];
    const bool atStart = field->cursorPosition() == 0 && !field->hasSelectedText();
    const bool atEnd = field->cursorPosition() == field->text().size() && !field->hasSelectedText();
    switch (key->key()) {
    case Qt::Key_Period:
    case Qt::Key_Space:
        // Like the dot between the fields: on to the next one, unless nothing was typed here
        // yet (empty, or just entered with its old text selected, as after a third digit in
        // the field before), so that "255.255.0.0" types the same whatever the fields held.
        if (!field->text().isEmpty() && field->selectedText() != field->text())
            focusField(index + 1, false);
        return true;
    case Qt::Key_Backspace:
    case Qt::Key_Left:
        if (atStart && index > 0) {
            focusField(index - 1, true);
            return true;
        }
        break;
    case Qt::Key_Right:
        if (atEnd && index + 1 < static_cast<int>(fields_.size())) {
            focusField(index + 1, false);
            fields_[static_cast<std::size_t>(index + 1)]->setCursorPosition(0);
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace av
