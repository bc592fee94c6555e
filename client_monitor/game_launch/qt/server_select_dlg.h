#pragma once
// The server selection dialog "サーバー選択" of the client monitor: a list of up to 9
// favourite servers kept in section [Server] of "Avclnt.ini", five edits for the values of one
// start (server name, user name, server address, port, game path), and "接続" to start the
// game with them. The list is read when the dialog opens and written when it closes, with OK
// or with cancel, so additions and deletions survive a cancel.
//
// Avmoni has a page of the same class name (its connection list); this one lives in
// av::avclnt.

#include "client_monitor/game_launch/core/server_list.h"

#include <QDialog>
#include <QString>

#include <string_view>
#include <vector>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace av::avclnt {

inline constexpr std::string_view kServerSelectCaption = "サーバー選択";
inline constexpr std::string_view kNameMissingMessage = "サーバー名を入れてください";
inline constexpr std::string_view kListFullMessage = "これ以上追加できません";
inline constexpr std::string_view kBrowseTitle = "simcore (simcoer) を選択";
// The filters of the browse dialog as shown, and the names they match on this platform.
inline constexpr std::string_view kExeFilterText = "exeファイル(*.exe)";
inline constexpr std::string_view kExeFilterPattern = "*.exe";
inline constexpr std::string_view kAllFilterText = "すべてのファイル(*.*)";
inline constexpr std::string_view kAllFilterPattern = "*";
inline constexpr std::string_view kBrowseDefaultSuffix = "exe";

class CConnectDlg : public QDialog {
    Q_OBJECT
public:
    // `baseDir` and `baseExe` (BaseDir and BaseExe of the settings) give the game path the
    // cleared edits show and the folder the browse dialog opens in. `servers` is the section of
    // the favourite servers in the settings file; its store must outlive the dialog.
    CConnectDlg(SettingsSection servers, QString baseDir, QString baseExe,
                QWidget* parent = nullptr);
    ~CConnectDlg() override;

    // The values of the edits when "接続" closed the dialog.
    const ServerEntry& Selection() const { return selection_; }

    const std::vector<ServerEntry>& Entries() const { return entries_; }

    // The values the edits hold now; an empty port edit counts as 0.
    ServerEntry ReadEdits() const;
    void WriteEdits(const ServerEntry& entry);
    // Empty server name, user name and address, port 0 (shown empty), the default game path.
    void ClearEdits();

    // The buttons' actions.
    void OnAdd();     // "追加"
    void OnDelete();  // "削除"
    void OnBrowse();  // "..."
    void OnConnect(); // "接続"

    QListWidget& List() { return *list_; }
    QLineEdit& NameEdit() { return *name_; }
    QLineEdit& UserEdit() { return *user_; }
    QLineEdit& AddressEdit() { return *address_; }
    QLineEdit& PortEdit() { return *port_; }
    QLineEdit& PathEdit() { return *path_; }

    // Closing the dialog, with OK or cancel, writes the list to the settings file.
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showMessage(std::string_view text);
    void onRowClicked(QListWidgetItem* item);
    void onRowDoubleClicked(QListWidgetItem* item);
    void onSelectionChanged();
    // The browse dialog's answer: the chosen file, or empty when cancelled.
    QString chooseGamePath();

    SettingsSection servers_;
    QString baseDir_;
    QString baseExe_;
    std::vector<ServerEntry> entries_; // one per row, in row order
    ServerEntry selection_;
    QListWidget* list_ = nullptr;
    QLineEdit* name_ = nullptr;
    QLineEdit* user_ = nullptr;
    QLineEdit* address_ = nullptr;
    QLineEdit* port_ = nullptr;
    QLineEdit* path_ = nullptr;
    QPushButton* connect_ = nullptr;
};

} // namespace av::avclnt
