#pragma once
// CWinePage: the settings page "Wine" of both programs' sheets ([Wine] of their settings
// files): the command that runs a Windows program and the Wine prefix it runs in. Empty
// prefix: Wine's own (WINEPREFIX or ~/.wine).

#include "game_interface/core/wine_program.h"
#include "sheet/qt/property_page.h"

class QLineEdit;

namespace av {

inline constexpr const char* kWinePageCaption = "Wine";

class CWinePage : public CPropertyPage {
    Q_OBJECT
public:
    explicit CWinePage(const WineSettings& values, QWidget* parent = nullptr);

    // The values as filled, or as taken by the last OnOK.
    const WineSettings& Values() const { return values_; }

    void OnOK() override;

    QLineEdit& CommandEdit() const { return *command_; }
    QLineEdit& PrefixEdit() const { return *prefix_; }

private:
    WineSettings values_;
    QLineEdit* command_ = nullptr;
    QLineEdit* prefix_ = nullptr;
};

} // namespace av
