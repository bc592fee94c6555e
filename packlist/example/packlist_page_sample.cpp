// The pack list page alone in a window of its own, as a settings window shows it: the game
// folder comes from the command line, the path field starts with the pack list file.
//
//   packlist_page_sample GAME_FOLDER [PACK_FILE]        (PACK_FILE: default "Packlist.txt")
//
// "リスト作成" asks for the output file and builds into it; closing the window during a build
// stops the build and waits for it.

#include "packlist/core/packlist.h"
#include "packlist/qt/packlist_page.h"

#include <QApplication>
#include <QString>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: packlist_page_sample GAME_FOLDER [PACK_FILE]\n");
        return 2;
    }
    QApplication app(argc, argv);
    const QString gameFolder = QString::fromLocal8Bit(argv[1]);
    av::CPacklistPage page([gameFolder] { return gameFolder; });
    page.setPackFile(argc == 3
                         ? QString::fromLocal8Bit(argv[2])
                         : QString::fromUtf8(av::kDefaultPackFile.data(),
                                             static_cast<qsizetype>(av::kDefaultPackFile.size())));
    page.resize(520, 360);
    page.show();
    return app.exec();
}
