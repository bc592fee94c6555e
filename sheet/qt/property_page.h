#pragma once
// A page of a settings sheet (CPropertySheet). It checks its fields before the sheet lets the
// user leave it or accept the sheet, and takes its fields into its values when the sheet is
// accepted. A page that was never shown keeps the values it was filled with: it is not
// checked and its OnOK is not called.

#include <QString>
#include <QWidget>

#include <optional>

namespace av {

// A field that failed its check: the sheet shows the message, then gives the field the focus
// with its text selected.
struct FieldFailure {
    QWidget* field = nullptr;
    QString message;
};

class CPropertyPage : public QWidget {
    Q_OBJECT
public:
    explicit CPropertyPage(QWidget* parent = nullptr);

    // The first field, in the page's order, whose text does not pass its check.
    virtual std::optional<FieldFailure> Validate() const { return std::nullopt; }
    // The sheet is being accepted and every page passed its check: take the fields into the
    // page's values.
    virtual void OnOK() {}

    bool WasOpened() const { return opened_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool opened_ = false;
};

} // namespace av
