/*
 * Turns animation objects into bytes and back. Going out, Write filters the list, gets each
 * object's text from WriteObjectBlock and frames it with ids and a length; that text is built from
 * the object's property, event and effect records. Coming in, Read undoes the framing, splits the
 * text and parses it into entries. It creates no objects: ApplyRecords is the separate step that
 * gives an entry's records to an existing one. No state is kept between calls.
 */
#include "animation/CObjectArchive.h"

#include "animation/CAnimObject.h"
#include "animation/CObjectList.h"
#include "animation/PropIds.h"

#include <QDataStream>
#include <QIODevice>
#include <QStringList>

#include <algorithm>
#include <climits>

namespace {

const QString kLineEnd = QStringLiteral("\r\n");

// The name field of a block header may be neither empty nor hold a blank, or
// the header would not split into its three fields. Readers take the name
// from the name record, so this only keeps the block readable.
QString headerName(const CAnimObject& object)
{
    QString name = object.GetName();
    for (QChar& c : name)
        if (c.isSpace())
            c = QLatin1Char('_');
    if (name.isEmpty())
        name = QString::fromLatin1(object.GetTypeName() ? object.GetTypeName() : "Object");
    return name;
}

bool alwaysWritten(int id)
{
    return id == PropId::Text || id == PropId::AppletText;
}

}

QString CObjectArchive::LineValue(const QString& value)
{
    QString clean = value;
    for (QChar& c : clean)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            c = QLatin1Char(' ');
    return clean;
}

int CObjectArchive::AppendRecordLines(QString& text, const CPropRecordArray& records)
{
    int lines = 0;
    for (int i = 0; i < records.GetSize(); ++i) {
        const CPropRecord* r = records.GetAt(i);
        // Skipped records must add neither text nor count, because the count goes into the block
        // header and Read uses it as its limit.
        if (!r || r->GetId() == -1 || (r->GetValue().isEmpty() && !alwaysWritten(r->GetId())))
            continue;
        text += QString::number(r->GetId()) + QLatin1Char(' ') + LineValue(r->GetValue()) + kLineEnd;
        ++lines;
    }
    return lines;
}

QString CObjectArchive::WriteObjectBlock(const CAnimObject& object, bool javaOutput)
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
    int classId = object.GetClassId();
    if (javaOutput && classId == CAnimObject::ClassImageStrip)
        classId = CAnimObject::ClassGraphic;
    // The header is built last, since its line count is known only once all three groups are in
    // the body. A "Ball1" with class id 3 and two lines starts with "Ball1 3 2".
    return QStringLiteral("%1 %2 %3").arg(headerName(object)).arg(classId).arg(lines) + kLineEnd + body;
}

QStringList CObjectArchive::SplitLines(const QString& text)
{
    QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    // A line that held a lone CR has become empty only now, after the split skipped the empty
    // parts.
    lines.removeAll(QString());
    return lines;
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
    int pos = 0;
    while (pos < line.size() && (line[pos] == QLatin1Char(' ') || line[pos] == QLatin1Char('\t')))
        ++pos;
    const int digits = pos;
    qint64 id = 0;
    while (pos < line.size() && line[pos] >= QLatin1Char('0') && line[pos] <= QLatin1Char('9')) {
        // The id sticks at INT_MAX while digits keep coming, so 99999999999 ends as 2147483647;
        // the 64-bit type has room for the product before the clamp.
        id = std::min<qint64>(id * 10 + (line[pos].unicode() - '0'), INT_MAX);
        ++pos;
    }
    if (pos == digits || id == 0)
        return false;
    if (pos < line.size() && line[pos] != QLatin1Char(' ') && line[pos] != QLatin1Char('\t'))
        return false;
    record.SetId(int(id));
    // For "12  a" pos stops at 2 and mid(3) gives " a": one separator goes, the second blank
    // belongs to the value. A bare "12" has an empty value.
    record.SetValue(pos < line.size() ? line.mid(pos + 1) : QString());
    return true;
}

void CObjectArchive::ApplyRecords(CAnimObject& object, const CPropRecordArray& records)
{
    // The loop fixes the order, first frame before last, wherever the two records stand in the
    // array; a missing one is skipped.
    for (int id : {int(PropId::FirstFrame), int(PropId::LastFrame)})
        if (const CPropRecord* r = records.Find(id))
            object.SetPropRecord(*r);
    object.SetPropRecords(records);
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
        // The length includes the closing zero byte, so 40 bytes of UTF-8 are announced as 41.
        // writeRawData adds no length of its own.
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
        // Checking against the whole input keeps a damaged length from allocating more than the
        // data's size; a length beyond the bytes that remain is caught by the short read below.
        if (in.status() != QDataStream::Ok || length < 1 || length > data.size())
            return false;
        QByteArray bytes(length, '\0');
        if (in.readRawData(bytes.data(), length) != length)
            return false;
        bytes.chop(1);
        const QStringList lines = SplitLines(QString::fromUtf8(bytes));
        Entry entry;
        entry.objectId = id;
        entry.classId = classId;
        int lineCount = 0;
        int headerClass = 0;
        if (lines.isEmpty() || !ParseObjectHeader(lines[0], entry.name, headerClass, lineCount))
            return false;
        // The loop stops at the announced count or at the last line present, whichever comes
        // first. A line that does not parse still uses up its place, so three announced lines with
        // one unreadable give two records.
        for (int l = 1; l <= lineCount && l < lines.size(); ++l) {
            CPropRecord record;
            if (ParsePropertyLine(record, lines[l]))
                entry.records.Add(record.GetId(), record.GetValue());
        }
        entries.append(std::move(entry));
    }
    return true;
}
