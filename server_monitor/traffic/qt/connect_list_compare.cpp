#include "server_monitor/traffic/qt/connect_list_compare.h"

#include "capture/core/raw_address.h"
#include "server_monitor/traffic/core/connection_entry.h"

namespace av {

namespace {

int compareText(const ConnectSortKey& a, const ConnectSortKey& b) {
    const int c = QString::localeAwareCompare(a.folded, b.folded);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int text(const ConnectSortKey& a, const ConnectSortKey& b, int d) {
    if (a.text.isEmpty())
        return d;
    if (b.text.isEmpty())
        return -d;
    return d * compareText(a, b);
}

int textReversed(const ConnectSortKey& a, const ConnectSortKey& b, int d) {
    if (a.text.isEmpty())
        return -d;
    if (b.text.isEmpty())
        return d;
    return -d * compareText(a, b);
}

int unknownLast(const ConnectSortKey& a, const ConnectSortKey& b, int d) {
    static const QString unknown = QString::fromUtf8(kUnknownText.data(), kUnknownText.size());
    if (a.text == unknown)
        return d;
    if (b.text == unknown)
        return -d;
    return text(a, b, d);
}

// Leading decimal digits with an optional sign, as the classic integer reading takes them.
long long decimalValue(const QString& s) {
    qsizetype i = 0;
    while (i < s.size() && s[i].isSpace())
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        negative = s[i++] == u'-';
    long long value = 0;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
        if (value < 1'000'000'000'000LL)
            value = value * 10 + (s[i].unicode() - u'0');
    }
    return negative ? -value : value;
}

int number(const QString& a, const QString& b, int d) {
    if (a.isEmpty())
        return d;
    const long long x = decimalValue(a);
    const long long y = b.isEmpty() ? 0 : decimalValue(b);
    if (b.isEmpty() || x < y)
        return -d;
    return x == y ? 0 : d;
}

int address(const QString& a, const QString& b, int d) {
    const quint32 x = connectAddressValue(a);
    const quint32 y = connectAddressValue(b);
    if (x > y)
        return d;
    return x == y ? 0 : -d;
}

} // namespace

quint32 connectAddressValue(const QString& text) {
    const auto raw = rawAddressFromText(text.toStdString());
    if (!raw)
        return 0xFFFFFFFFu;
    const auto o = addressOctets(*raw);
    return (quint32{o[0]} << 24) | (quint32{o[1]} << 16) | (quint32{o[2]} << 8) | quint32{o[3]};
}

int compareConnectKeys(ConnectCompare kind, const ConnectSortKey& a, const ConnectSortKey& b,
                       int d) {
    switch (kind) {
    case ConnectCompare::Text:
        return text(a, b, d);
    case ConnectCompare::TextReversed:
        return textReversed(a, b, d);
    case ConnectCompare::UnknownLast:
        return unknownLast(a, b, d);
    case ConnectCompare::Number:
        return number(a.text, b.text, d);
    case ConnectCompare::Address:
        return address(a.text, b.text, d);
    }
    return 0;
}

} // namespace av
