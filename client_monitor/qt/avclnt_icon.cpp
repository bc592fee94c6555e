#include "client_monitor/qt/avclnt_icon.h"

#include <QString>

// The resource file sits in this static library; it has to be registered by name.
static void initAvclntResources() {
    Q_INIT_RESOURCE(avclnt_qt);
}

namespace av {

QIcon AvclntIcon() {
    initAvclntResources();
    return QIcon(QStringLiteral(":/avclnt/avclnt.png"));
}

} // namespace av
