/*
 * Keeps one process-wide map from id to text, filled from tab-separated lines or by single adds,
 * and fills placeholders in message patterns. Escapes are decoded once, during loading, so
 * look-ups and formatting see final text. Formatting by id is a look-up followed by the pattern
 * form, so an unknown id gives an empty string.
 */
#include "platform/StringTable.h"

#include <QFile>
#include <QHash>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcStrings, "morvane.strings", QtWarningMsg)

namespace {

QHash<int, QString>& table()
{
    static QHash<int, QString> t;
    return t;
}

QString unescape(const QString& s)
{
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        // A backslash that ends the text is copied. Before an unlisted character it is dropped,
        // which is how a doubled backslash yields one.
        if (s[i] == QLatin1Char('\\') && i + 1 < s.size()) {
            const QChar n = s[++i];
            if (n == QLatin1Char('n'))
                out += QLatin1Char('\n');
            else if (n == QLatin1Char('t'))
                out += QLatin1Char('\t');
            else if (n == QLatin1Char('r'))
                out += QLatin1Char('\r');
            else
                out += n;
        } else {
            out += s[i];
        }
    }
    return out;
}

}

namespace StringTable {

bool load(const QString& resourcePath)
{
    QFile f(resourcePath);
    if (!f.open(QIODevice::ReadOnly)) {
        qCWarning(lcStrings) << "cannot read string table" << resourcePath;
        return false;
    }
    int lineNo = 0;
    for (QByteArray raw : f.readAll().split('\n')) {
        ++lineNo;
        if (raw.endsWith('\r'))
            raw.chop(1);
        if (raw.isEmpty() || raw.startsWith('#'))
            continue;
        const int tab = raw.indexOf('\t');
        bool ok = false;
        // Without a tab, or with one in first place, ok stays false, so the line is reported and
        // loading goes on.
        const int id = tab > 0 ? raw.left(tab).trimmed().toInt(&ok) : 0;
        if (!ok) {
            qCWarning(lcStrings) << resourcePath << "line" << lineNo << "is not <id><TAB><text>";
            continue;
        }
        // Only the first tab separates; later ones stay in the text.
        table().insert(id, unescape(QString::fromUtf8(raw.mid(tab + 1))));
    }
    return true;
}

void add(int id, const QString& text) { table().insert(id, text); }
bool contains(int id) { return table().contains(id); }
QString text(int id) { return table().value(id); }

QString format(const QString& pattern, const QString& a1, const QString& a2)
{
    QString out;
    out.reserve(pattern.size() + a1.size() + a2.size());
    for (int i = 0; i < pattern.size(); ++i) {
        // A % that is last or precedes another character is copied. One digit is read: "%10" gives
        // a1, then 0.
        if (pattern[i] == QLatin1Char('%') && i + 1 < pattern.size()) {
            if (pattern[i + 1] == QLatin1Char('1')) {
                out += a1;
                ++i;
                continue;
            }
            if (pattern[i + 1] == QLatin1Char('2')) {
                out += a2;
                ++i;
                continue;
            }
        }
        out += pattern[i];
    }
    return out;
}

QString format(int id, const QString& a1, const QString& a2) { return format(text(id), a1, a2); }

}
