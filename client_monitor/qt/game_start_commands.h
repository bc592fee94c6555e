#pragma once
// The game start in the main frame: "接続(&C)" opens the server selection and starts the game
// with the chosen values, "クイック接続(&Q)" starts it with the previous start's values, and the
// program's command line (start-up step 10) starts it at once. The application object does
// the starting; this object only offers it. Owned by the frame.

#include <QObject>
#include <QStringList>

namespace av {

class CAvclntApp;
class CMainFrame;

class GameStartCommands : public QObject {
    Q_OBJECT
public:
    // Enables the frame's two commands and takes them over. The application must outlive the
    // frame.
    GameStartCommands(CMainFrame& frame, CAvclntApp& app);

    void OnConnect();      // "接続(&C)"
    void OnQuickConnect(); // "クイック接続(&Q)"
    void OnCommandLine(const QStringList& arguments);

private:
    CMainFrame& frame_;
    CAvclntApp& app_;
};

} // namespace av
