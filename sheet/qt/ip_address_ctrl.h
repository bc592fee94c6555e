#pragma once
// CIPAddressCtrl: an IPv4 address typed as four octet fields between dots, each 0 to 255.
// Typing a third digit or a dot moves on to the next field, Backspace in an empty spot goes
// back to the previous one, and the arrow keys cross from field to field. A field left blank
// counts as 0.

#include <QString>
#include <QWidget>

#include <array>
#include <cstdint>

class QLineEdit;

namespace av {

class CIPAddressCtrl : public QWidget {
    Q_OBJECT
public:
    explicit CIPAddressCtrl(QWidget* parent = nullptr);

    // Fills the four fields from the octets of a raw address (capture/core/raw_address.h).
    void SetAddress(std::uint32_t rawAddress);
    // Fills the fields from a strict dotted address; any other text blanks them.
    void SetAddressText(const QString& dotted);
    // Blanks every field.
    void ClearAddress();
    bool IsBlank() const;

    // The octets, blanks as 0, and the number of fields that are not blank.
    int GetAddress(std::array<std::uint8_t, 4>& octets) const;
    // The dotted text, blanks as 0: "0.0.0.0" when all are blank.
    QString Text() const;

    QLineEdit& Field(int index) const { return *fields_[static_cast<std::size_t>(index)]; }

signals:
    void addressChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int indexOf(const QObject* field) const;
    void focusField(int index, bool atEnd);
    void onEdited(int index, const QString& text);

    std::array<QLineEdit*, 4> fields_{};
};

} // namespace av
