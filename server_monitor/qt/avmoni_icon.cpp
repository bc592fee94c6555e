#include "server_monitor/qt/avmoni_icon.h"

#include <QString>

// The resource file sits in this static library; it has to be registered by name.
static void initAvmoniResources() {
    Q_INIT_RESOURCE(avmoni_qt);
}

namespace av {

QIcon AvmoniIcon() {
    initAvmoniResources();
    return QIcon(QStringLiteral(":/avmoni/avmoni.png"));
}

} // namespace av
