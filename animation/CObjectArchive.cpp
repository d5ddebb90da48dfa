#include "animation/CObjectArchive.h"

#include "animation/CAnimObject.h"
#include "animation/CObjectList.h"
#include "animation/PropIds.h"

#include <QDataStream>
#include <QIODevice>
#include <QStringList>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

bool alwaysWritten(int id)
{
    return id == PropId::Text || id == PropId::AppletText;
}

}

int CObjectArchive::AppendRecordLines(QString& text, const CPropRecordArray& records)
{
    int lines = 0;
    for (int i = 0; i < records.GetSize(); ++i) {
        const CPropRecord* r = records.GetAt(i);
        if (!r || r->GetId() == -1 || (r->GetValue().isEmpty() && !alwaysWritten(r->GetId())))
            continue;
        text += QString::number(r->GetId()) + QLatin1Char(' ') + r->GetValue() + kLineEnd;
        ++lines;
    }
    return lines;
}

QString CObjectArchive::WriteObjectBlock(const CAnimObject& object)
{
    QString body;
    int lines = 0;
    CPropRecordArray records;
    object.GetPropRecords(records);
    lines += AppendRecordLines(body, records);
    object.GetEventRecords(records);
    lines += AppendRecordLines(body, records);
    object.GetEffectRecords(records);
    lines += AppendRecordLines(body, records);
    return QStringLiteral("%1 %2 %3").arg(object.GetName()).arg(object.GetClassId()).arg(lines) + kLineEnd + body;
}

bool CObjectArchive::ParseObjectHeader(const QString& line, QString& name, int& classId, int& lineCount)
{
    const QStringList parts = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (parts.size() != 3)
        return false;
    bool okClass = false;
    bool okLines = false;
    const int c = parts[1].toInt(&okClass);
    const int n = parts[2].toInt(&okLines);
    if (!okClass || !okLines || n < 0)
        return false;
    name = parts[0];
    classId = c;
    lineCount = n;
    return true;
}

bool CObjectArchive::ParsePropertyLine(CPropRecord& record, const QString& line)
{
    const int space = int(line.indexOf(QLatin1Char(' ')));
    bool ok = false;
    const int id = line.left(space < 0 ? line.size() : space).toInt(&ok);
    if (!ok)
        return false;
    record.SetId(id);
    record.SetValue(space < 0 ? QString() : line.mid(space + 1));
    return true;
}

QByteArray CObjectArchive::Write(const CObjectList& objects)
{
    QList<const CAnimObject*> kept;
    for (const CAnimObject* o : objects)
        if (o->GetClassId() != CAnimObject::ClassStage && !IsPathClass(o->GetClassId()))
            kept.append(o);
    QByteArray data;
    QDataStream out(&data, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << qint32(kept.size());
    for (const CAnimObject* o : kept) {
        const QByteArray text = WriteObjectBlock(*o).toUtf8();
        out << qint32(o->GetId()) << qint32(o->GetClassId()) << qint32(text.size() + 1);
        out.writeRawData(text.constData(), int(text.size()));
        out << qint8(0);
    }
    return data;
}

bool CObjectArchive::Read(const QByteArray& data, QList<Entry>& entries)
{
    QDataStream in(data);
    in.setByteOrder(QDataStream::LittleEndian);
    qint32 count = 0;
    in >> count;
    if (in.status() != QDataStream::Ok || count < 0)
        return false;
    for (qint32 i = 0; i < count; ++i) {
        qint32 id = 0;
        qint32 classId = 0;
        qint32 length = 0;
        in >> id >> classId >> length;
        if (in.status() != QDataStream::Ok || length < 1 || length > data.size())
            return false;
        QByteArray bytes(length, '\0');
        if (in.readRawData(bytes.data(), length) != length)
            return false;
        bytes.chop(1);
        const QStringList lines = QString::fromUtf8(bytes).split(kLineEnd, Qt::SkipEmptyParts);
        Entry entry;
        entry.objectId = id;
        entry.classId = classId;
        int lineCount = 0;
        int headerClass = 0;
        if (lines.isEmpty() || !ParseObjectHeader(lines[0], entry.name, headerClass, lineCount))
            return false;
        for (int l = 1; l <= lineCount && l < lines.size(); ++l) {
            CPropRecord record;
            if (ParsePropertyLine(record, lines[l]))
                entry.records.Add(record.GetId(), record.GetValue());
        }
        entries.append(std::move(entry));
    }
    return true;
}
