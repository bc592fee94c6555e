#include "client_monitor/game_launch/adapter/host_lookup.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QString>
#include <QTimer>

namespace av {

void lookUpFirstIPv4(const std::string& host, QObject* context,
                     std::function<void(std::string)> done) {
    const QString name = QString::fromLocal8Bit(host);
    // A dotted address is its own answer. Qt would look its name up as well, which can wait
    // for a name server that is not there and asks one about an address for nothing.
    if (QHostAddress literal;
        literal.setAddress(name) && literal.protocol() == QAbstractSocket::IPv4Protocol) {
        QTimer::singleShot(0, context, [done = std::move(done), text = literal.toString()] {
            done(text.toStdString());
        });
        return;
    }
    QHostInfo::lookupHost(name, context, [done = std::move(done)](const QHostInfo& info) {
        std::string address;
        if (info.error() == QHostInfo::NoError) {
            for (const QHostAddress& a : info.addresses()) {
                if (a.protocol() == QAbstractSocket::IPv4Protocol) {
                    address = a.toString().toStdString();
                    break;
                }
            }
        }
        done(std::move(address));
    });
}

} // namespace av
