#include "animoutput/CAnimationText.h"

#include "animation/CAnimObject.h"
#include "animation/CAnimStage.h"
#include "animation/CDocAnimator.h"
#include "animation/CObjectArchive.h"
#include "animation/CPropRecord.h"
#include "animation/PropIds.h"
#include "animation/RecordText.h"
#include "platform/KesFile.h"
#include "platform/KesSafeFile.h"
#include "platform/KesString.h"
#include "platform/FoldedNameSet.h"
#include "platform/QuitOnSignal.h"

#include <algorithm>

#include <QFile>
#include <QList>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringList>

Q_LOGGING_CATEGORY(lcAnimText, "morvane.animoutput.text", QtWarningMsg)

namespace {

const QString kLineEnd = QStringLiteral("\r\n");
const QString kMagic = QStringLiteral("QOX");
constexpr int kMaxHeaderLength = 32;
// How many object blocks are read between two looks for a quit request: a
// large animation takes seconds, and the session will not wait that long.
constexpr int kQuitPollBlocks = 1024;

bool countedClass(const CAnimObject& object)
{
    return !object.IsPathClass();
}

bool startsWithMagic(const QString& text)
{
    return text.left(3).compare(kMagic, Qt::CaseInsensitive) == 0;
}

// Files from older installations were written in an 8-bit code page; a text
// that is not valid UTF-8 is taken as Latin-1 rather than losing its letters.
QString decode(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return QString::fromLatin1(bytes);
}

// A strip of no cells, rows or columns, or no cells a second, has no cell to
// show; each becomes 1 and is named for the notice.
void repairStripRecords(CPropRecordArray& records, QStringList& repairs)
{
    for (int i = 0; i < records.GetSize(); ++i) {
        CPropRecord* record = records.GetAt(i);
        if (!record)
            continue;
        CPropRecord& r = *record;
        const char* what = nullptr;
        switch (r.GetId()) {
        case PropId::CellCount: what = "The cell count"; break;
        case PropId::Rows: what = "The rows"; break;
        case PropId::Columns: what = "The columns"; break;
        case PropId::CellsPerSecond: what = "The cells per second"; break;
        default: continue;
        }
        RecordText::Scanner scan(r.GetValue());
        int value = 0;
        if (scan.Int(value) && value < 1) {
            repairs << QStringLiteral("%1 %2 was changed to 1").arg(QLatin1String(what)).arg(value);
            r.SetValue(QStringLiteral("1"));
        }
    }
}

// An object the file starts before frame 1, or ends before it starts (within
// the animation), is given a range from frame 1, at least one frame long. A
// range the file leaves out, or one starting past the end, stays as it is.
void repairFrameRecords(CPropRecordArray& records, int frameCount, QStringList& repairs)
{
    CPropRecord* firstRecord = nullptr;
    CPropRecord* lastRecord = nullptr;
    for (int i = 0; i < records.GetSize(); ++i) {
        CPropRecord* r = records.GetAt(i);
        if (r && r->GetId() == PropId::FirstFrame)
            firstRecord = r;
        else if (r && r->GetId() == PropId::LastFrame)
            lastRecord = r;
    }
    int first = 0, last = 0;
    const bool hasFirst = firstRecord && RecordText::Scanner(firstRecord->GetValue()).Int(first);
    const bool hasLast = lastRecord && RecordText::Scanner(lastRecord->GetValue()).Int(last);
    if (hasFirst && first < 1) {
        repairs << QStringLiteral("The first frame %1 was changed to 1").arg(first);
        first = 1;
        firstRecord->SetValue(QStringLiteral("1"));
    }
    if (hasFirst && hasLast && first <= frameCount && last < first) {
        repairs << QStringLiteral("The last frame %1 was changed to %2").arg(last).arg(first);
        lastRecord->SetValue(QString::number(first));
    }
}

struct ParsedObject
{
    int classId = 0;
    CPropRecordArray records;
};

}

CAnimationText::CAnimationText(CDocAnimator& document) : m_document(&document), m_javaOutput(true)
{
}

QString CAnimationText::GetErrorText() const
{
    QString text;
    switch (m_error) {
    case NoError:
        return QString();
    case NoPath:
        text = QStringLiteral("no file name was given");
        break;
    case CannotOpen:
        text = QStringLiteral("the file cannot be opened");
        break;
    case TooLarge:
        text = QStringLiteral("the file is too large to be an animation");
        break;
    case ReadFailed:
        text = QStringLiteral("the file could not be read to its end");
        break;
    case NotAnimation:
        text = QStringLiteral("the file is not an animation file");
        break;
    case BadHeader:
        text = QStringLiteral("the first line is not an animation file header");
        break;
    case OldVersion:
        text = QStringLiteral("the animation file is of an older version");
        break;
    case NoObjects:
        text = QStringLiteral("the animation file holds no objects");
        break;
    case Truncated:
        text = QStringLiteral("the animation file ends early");
        break;
    case CannotWrite:
        text = QStringLiteral("the file cannot be written");
        break;
    case Interrupted:
        text = QStringLiteral("the program was asked to end while reading");
        break;
    }
    return m_detail.isEmpty() ? text : text + QStringLiteral(": ") + m_detail;
}

bool CAnimationText::Fail(Error error, const QString& detail)
{
    m_error = error;
    m_detail = detail;
    qCWarning(lcAnimText).noquote() << GetErrorText();
    return false;
}

// --- writing ---

void CAnimationText::WriteHeader(int objectCount, int settingCount, int eventCount)
{
    m_text += QStringLiteral("%1 %2.%3 %4 %5 %6")
                  .arg(kMagic)
                  .arg(kMajorVersion)
                  .arg(kMinorVersion)
                  .arg(objectCount)
                  .arg(settingCount)
                  .arg(eventCount)
        + kLineEnd;
}

int CAnimationText::WriteRecordLines(CPropRecordArray& records)
{
    int lines = 0;
    CPropRecordArray others;
    for (int i = 0; i < records.GetSize(); ++i) {
        const CPropRecord* r = records.GetAt(i);
        if (!r || r->GetId() == -1)
            continue;
        if (r->GetId() == PropId::TimelineEvent) {
            if (r->GetValue().isEmpty())
                continue;
            // Lines so far keep their order: flush what came before.
            lines += CObjectArchive::AppendRecordLines(m_text, others);
            others.DeleteAll();
            m_text += CObjectArchive::LineValue(r->GetValue()) + kLineEnd;
            ++lines;
        } else {
            others.Add(r->GetId(), r->GetValue());
        }
    }
    lines += CObjectArchive::AppendRecordLines(m_text, others);
    records.DeleteAll();
    return lines;
}

void CAnimationText::WriteObject(const CAnimObject& object, bool javaOutput)
{
    m_text += CObjectArchive::WriteObjectBlock(object, javaOutput);
}

bool CAnimationText::BuildText()
{
    m_text.clear();
    m_error = NoError;
    m_detail.clear();
    if (!m_document)
        return false;
    CDocAnimator& doc = *m_document;
    CAnimationTimeline& timeline = doc.GetTimeline();

    CPropRecordArray records;
    QString settings;
    std::swap(settings, m_text);
    timeline.GetPropRecords(records);
    const int settingLines = WriteRecordLines(records);
    timeline.GetEventRecords(records);
    const int eventLines = WriteRecordLines(records);
    std::swap(settings, m_text);

    int objects = 0;
    for (const CAnimObject* o : doc.GetBaseList())
        objects += countedClass(*o);
    WriteHeader(objects, settingLines, eventLines);
    m_text += settings;

    doc.PlaceObjectsOnPaths(1, false);
    for (const CAnimObject* o : doc.GetBaseList())
        if (countedClass(*o))
            WriteObject(*o, m_javaOutput);
    timeline.GoToFrame(timeline.GetCurrentFrame());
    return true;
}

bool CAnimationText::WriteFile(const QString& path, const QString& text, Error* error)
{
    auto fail = [&](Error e) {
        if (error)
            *error = e;
        return false;
    };
    if (path.isEmpty())
        return fail(NoPath);
    if (!startsWithMagic(text))
        return fail(NotAnimation);
    QString folder = KesString(path).GetPath();
    if (folder.isEmpty())
        folder = QStringLiteral(".");
    // An animation file that is a link out of its folder is someone else's
    // file: the save is refused rather than replacing the link.
    if (KesFile::LinkLeavesFolder(path))
        return fail(CannotWrite);
    const QString temp = KesFile::GetTempFileName(folder, QStringLiteral("pva"));
    if (temp.isEmpty())
        return fail(CannotWrite);
    QFile file(temp);
    const QByteArray bytes = text.toUtf8();
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
    ok = file.flush() && ok;
    file.close();
    ok = ok && file.error() == QFileDevice::NoError;
    if (!ok || !KesFile::ReplaceWithTemporary(temp, path)) {
        QFile::remove(temp);
        return fail(CannotWrite);
    }
    if (error)
        *error = NoError;
    return true;
}

// --- reading ---

bool CAnimationText::ReadFile(const QString& path)
{
    m_error = NoError;
    m_detail.clear();
    m_notices.clear();
    if (path.isEmpty())
        return Fail(NoPath);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(CannotOpen, path);
    const qint64 size = file.size();
    if (size > kMaxFileSize)
        return Fail(TooLarge, path);
    const QByteArray bytes = file.read(size);
    if (bytes.size() != size)
        return Fail(ReadFailed, path);
    return ReadBytes(bytes);
}

bool CAnimationText::ReadBytes(const QByteArray& bytes)
{
    m_error = NoError;
    m_detail.clear();
    if (bytes.size() < 5 || !startsWithMagic(QString::fromLatin1(bytes.left(3))))
        return Fail(NotAnimation);
    return ParseText(decode(bytes));
}

bool CAnimationText::ParseHeader(const QString& line, int& objectCount, int& settingCount, int& eventCount,
                                 Error* error)
{
    auto fail = [&](Error e) {
        if (error)
            *error = e;
        return false;
    };
    if (line.size() >= kMaxHeaderLength)
        return fail(BadHeader);
    const QStringList f = line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    if (f.size() != 5 || f[0] != kMagic)
        return fail(BadHeader);
    static const QRegularExpression versionForm(QStringLiteral("^([0-9]+)(?:\\.([0-9]+))?$"));
    const QRegularExpressionMatch v = versionForm.match(f[1]);
    if (!v.hasMatch())
        return fail(BadHeader);
    // The version is a decimal number: 1.1, 1.2 and 2.0 pass, 1.0 and 1.05 do not.
    if (f[1].toDouble() < 1.1)
        return fail(OldVersion);
    bool ok[3] = {};
    const int counts[3] = {f[2].toInt(&ok[0]), f[3].toInt(&ok[1]), f[4].toInt(&ok[2])};
    if (!ok[0] || !ok[1] || !ok[2] || counts[0] < 0 || counts[1] < 0 || counts[2] < 0)
        return fail(BadHeader);
    objectCount = counts[0];
    settingCount = counts[1];
    eventCount = counts[2];
    return true;
}

bool CAnimationText::ParseObjectHeader(const QString& line, QString& name, int& classId, int& lineCount)
{
    return CObjectArchive::ParseObjectHeader(line, name, classId, lineCount);
}

bool CAnimationText::ParsePropertyLine(CPropRecord& record, const QString& line)
{
    return CObjectArchive::ParsePropertyLine(record, line);
}

void CAnimationText::ParseEventLine(CPropRecord& record, const QString& line)
{
    int start = 0;
    while (start < line.size() && line[start].isSpace())
        ++start;
    record.SetId(PropId::TimelineEvent);
    record.SetValue(line.mid(start));
}

bool CAnimationText::ParseText(const QString& text)
{
    m_error = NoError;
    m_detail.clear();
    const QStringList lines = CObjectArchive::SplitLines(text);
    int objectCount = 0;
    int settingCount = 0;
    int eventCount = 0;
    Error headerError = BadHeader;
    if (lines.isEmpty() || !ParseHeader(lines[0], objectCount, settingCount, eventCount, &headerError))
        return Fail(headerError);
    if (objectCount == 0)
        return Fail(NoObjects);

    // Every count is checked against the lines that are really there before
    // anything is read, so a hostile header allocates nothing.
    const qint64 available = lines.size();
    qint64 pos = 1;
    if (pos + settingCount + eventCount > available)
        return Fail(Truncated, QStringLiteral("in the animation settings or timeline events"));
    CPropRecordArray settings;
    for (int i = 0; i < settingCount; ++i) {
        CPropRecord record;
        if (ParsePropertyLine(record, lines[int(pos++)]))
            settings.Add(record.GetId(), record.GetValue());
    }
    CPropRecordArray events;
    for (int i = 0; i < eventCount; ++i) {
        CPropRecord record;
        ParseEventLine(record, lines[int(pos++)]);
        events.Add(record.GetId(), record.GetValue());
    }
    QList<ParsedObject> objects;
    for (int i = 0; i < objectCount; ++i) {
        if (i % kQuitPollBlocks == 0 && QuitOnSignal::arrived())
            return Fail(Interrupted);
        if (pos >= available)
            return Fail(Truncated, QStringLiteral("before object block %1 of %2").arg(i + 1).arg(objectCount));
        QString name;
        int classId = 0;
        int lineCount = 0;
        // A header that does not parse is skipped alone; the lines after it
        // are tried as headers in turn.
        if (!ParseObjectHeader(lines[int(pos++)], name, classId, lineCount))
            continue;
        if (pos + lineCount > available)
            return Fail(Truncated, QStringLiteral("inside object block %1 (%2)").arg(i + 1).arg(name));
        ParsedObject object;
        object.classId = classId;
        for (int l = 0; l < lineCount; ++l) {
            CPropRecord record;
            if (ParsePropertyLine(record, lines[int(pos++)]))
                object.records.Add(record.GetId(), record.GetValue());
        }
        // No object can be made of another class: the block is passed over
        // with its lines. Path objects are never stored.
        if (classId < CAnimObject::ClassStage || classId > CAnimObject::ClassAudio) {
            qCWarning(lcAnimText) << "object block" << name << "of unknown class" << classId << "skipped";
            continue;
        }
        objects.append(std::move(object));
    }
    if (!m_document)
        return true;

    // Everything was read: now, and only now, the document is filled.
    CDocAnimator& doc = *m_document;
    const bool wasLoading = doc.IsLoading();
    doc.SetLoading(true);
    CAnimationTimeline& timeline = doc.GetTimeline();
    // A rate of 0 frames a second would never show a second frame.
    for (int i = 0; i < settings.GetSize(); ++i) {
        CPropRecord* record = settings.GetAt(i);
        if (!record || record->GetId() != PropId::FrameRate)
            continue;
        CPropRecord& r = *record;
        RecordText::Scanner scan(r.GetValue());
        int rate = 0;
        if (scan.Int(rate) && rate < 1) {
            const int repaired = CAnimationTimeline::DefaultFrameRate();
            m_notices << QStringLiteral("The frames per second %1 was changed to %2.").arg(rate).arg(repaired);
            r.SetValue(QString::number(repaired));
        }
    }
    timeline.SetPropRecords(settings);
    // A count no dialog of the program accepts would be refused by export
    // and make every per-frame table huge: it is cut back, and the user told.
    if (timeline.GetFrameCount() > CAnimationTimeline::kMaxFrames) {
        m_notices << QStringLiteral("The frame count %1 was reduced to %2.")
                         .arg(timeline.GetFrameCount())
                         .arg(CAnimationTimeline::kMaxFrames);
        timeline.SetFrameCount(CAnimationTimeline::kMaxFrames);
    }
    timeline.SetPropRecords(events);
    CAnimStage* stage = doc.GetStage();
    // The stage heads the layer list of every open animation, whether or not
    // the file has a block for it; a second stage block is not another stage.
    stage->SetDefaults();
    stage->SetFirstFrame(1);
    stage->SetLastFrame(timeline.GetFrameCount());
    if (!doc.GetLayerList().Contains(stage)) {
        stage->SetLayerIndex(0);
        doc.GetLayerList().AddTail(stage);
        doc.GetBaseList().AddTail(stage);
    }
    bool stageRead = false;
    FoldedNameSet names;
    doc.CollectObjectNames(names);
    int added = 0;
    for (ParsedObject& parsed : objects) {
        if (++added % kQuitPollBlocks == 0 && QuitOnSignal::arrived()) {
            doc.SetLoading(wasLoading);
            return Fail(Interrupted);
        }
        if (parsed.classId == CAnimObject::ClassStage) {
            if (!stageRead) {
                // The stage keeps its own name, whatever its block says.
                CPropRecordArray records;
                for (const CPropRecord& r : parsed.records.Records()) {
                    if (r.GetId() == PropId::Name)
                        continue;
                    if (r.GetId() == PropId::Width || r.GetId() == PropId::Height) {
                        const int n = RecordText::LeadingInt(r.GetValue());
                        if (n < 1 || n > CAnimObject::kMaxExtent) {
                            const int bounded = std::clamp(n, 1, int(CAnimObject::kMaxExtent));
                            m_notices << QStringLiteral("The stage %1 %2 was changed to %3.")
                                             .arg(r.GetId() == PropId::Width ? QStringLiteral("width") : QStringLiteral("height"))
                                             .arg(n)
                                             .arg(bounded);
                            records.Add(r.GetId(), QString::number(bounded));
                            continue;
                        }
                    }
                    records.Add(r.GetId(), r.GetValue());
                }
                stage->SetPropRecords(records);
            }
            stageRead = true;
            continue;
        }
        CAnimObject* object = doc.GetObjectStore().CreateObject(parsed.classId, CRect(), &doc.GetMediaImporter());
        if (!object)
            continue;
        object->SetDocument(&doc);
        QStringList repairs;
        if (parsed.classId == CAnimObject::ClassImageStrip)
            repairStripRecords(parsed.records, repairs);
        repairFrameRecords(parsed.records, timeline.GetFrameCount(), repairs);
        CObjectArchive::ApplyRecords(*object, parsed.records);
        // Added after its records, so a name clashing with an earlier one
        // (in an edited file) is made unique like a pasted object's.
        doc.AddObject(object, names);
        for (const QString& repair : std::as_const(repairs))
            m_notices << QStringLiteral("%1 of %2.").arg(repair, object->GetName());
    }
    doc.SetLoading(wasLoading);
    return true;
}
