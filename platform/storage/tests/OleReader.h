#pragma once

#include "platform/storage/Storage.h"
#include "testsupport/TestEnv.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QProcess>
#include <QStringList>

// Test helpers: a canonical listing of a storage tree, and an outside
// reader (Debian's python3 with olefile) run on a file.
namespace OleReader {

inline void listTree(const Storage& s, const QString& prefix, QStringList& out)
{
    for (const StorageElement& e : s.elements()) {
        const QString path = prefix + e.name;
        if (e.type == StorageElement::StorageType) {
            out << QStringLiteral("D %1 %2").arg(path, e.classId.toString());
            listTree(*s.openStorage(e.name), path + u'/', out);
        } else {
            const QByteArray data = s.openStream(e.name)->data();
            out << QStringLiteral("S %1 %2 %3").arg(path).arg(data.size()).arg(
                QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex()));
        }
    }
}

// Sorted, so that two trees with the same contents list the same whatever their order.
inline QStringList listing(const Storage& root)
{
    QStringList out{QStringLiteral("R %1").arg(root.classId().toString())};
    listTree(root, QString(), out);
    out.sort();
    return out;
}

// Runs `script` with the file as sys.argv[1]; returns its standard output
// parsed as JSON, or a null document when it failed (the error goes to `error`).
inline QJsonDocument run(const QString& script, const QString& file, QString* error = nullptr)
{
    QProcess p;
    p.start(TestEnv::systemPython(), {QStringLiteral("-c"), script, file});
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        if (error)
            *error = QString::fromUtf8(p.readAllStandardError());
        return QJsonDocument();
    }
    return QJsonDocument::fromJson(p.readAllStandardOutput());
}

} // namespace OleReader
