/*
 * Turns the property sets of an open project into a line-based applet data file and an HTML page
 * that starts the applet. Open must succeed first, Write then collects the data text and the page
 * block in memory, and Close puts both on the disk, the data file before the page. Write walks
 * folders, pages and objects, and sends each property set through WriteSection and WriteProperty,
 * which pick a writer by type. Each set is walked twice, first to count its entries for the
 * heading line and then to write them, so both passes must make the same choices. On the way,
 * macros and class names are gathered in m_ddf.
 */
#include "publishing/CAppletDataWriter.h"

#include "platform/KesString.h"
#include "platform/com/FontObject.h"
#include "platform/gdi/KesFont.h"
#include "platform/storage/KesPropertySet.h"
#include "publishing/ControlKindTable.h"
#include "publishing/StreamFromBlob.h"

#include <QFileInfo>
#include <QtEndian>

namespace {

const QString kVqs = QStringLiteral("VQS");
// AppletBlock writes these two markers and MergePage searches for them, so a changed text would no
// longer match the block in pages already on the disk.
const QString kBeginMarker = QStringLiteral("<!-- Pivra Begin -->");
const QString kEndMarker = QStringLiteral("<!-- Pivra End -->");

// An id has a meaning only within its kind of section: 257 is the child list of a page or folder
// but the enabled flag in a "Common" set.
constexpr quint32 PID_NAME = 3;
constexpr quint32 PID_VERSION = 2;
constexpr quint32 PID_TODO = 256;
constexpr quint32 PID_CHILD_IDS = 257;
constexpr quint32 PID_FOLDER_TYPE = 519;
constexpr quint32 PID_BACKGROUND_ID = 520;
constexpr quint32 PID_COMMON_ENABLED = 257;
constexpr quint32 PID_COMMON_VISIBLE = 265;
constexpr quint32 PID_COMMON_GUID = 266;

// A property set read from a stream of a storage; its first section.
struct ReadSet {
    KesPropertySet set;
    // Comes from set and is used only while the ReadSet holding both is alive; stays null until
    // readSet succeeds.
    const KesPropertySection* section = nullptr;
};

// Takes a null storage as a plain failure, so callers can pass the result of itemStorage without
// testing it first. On true, out.section is never null.
bool readSet(Storage* storage, const QString& stream, ReadSet& out)
{
    if (!storage)
        return false;
    StreamPtr s = storage->openStream(stream);
    if (!s || !out.set.fromBytes(s->data()) || out.set.GetCount() == 0)
        return false;
    out.section = out.set.GetSection(0);
    return out.section != nullptr;
}

// Gives an empty list both for a missing property and for an empty one; present tells them apart.
// Write needs that for the application's folder list, where a missing list ends the work but an
// empty one still yields a heading.
QList<quint32> childIds(const KesPropertySection* section, bool* present = nullptr)
{
    QList<quint32> ids;
    const bool ok = section && section->GetUInt32Vector(PID_CHILD_IDS, ids);
    if (present)
        *present = ok;
    return ids;
}

// A child's storage is named by its id in decimal, so id 12 is looked up as "12" below parent.
StoragePtr itemStorage(quint32 id, const StoragePtr& parent)
{
    return parent ? parent->openStorage(QString::number(id)) : nullptr;
}

// The section is needed besides the property because it does the decoding of the stored bytes. A
// property that does not read as a string gives an empty text.
QString textOf(const KesPropertySection& section, const KesProperty& p)
{
    bool ok = false;
    const QByteArray chars = p.toString8(&ok);
    return ok ? section.decodeText(chars) : QString();
}

bool isTextType(quint32 type) { return type == PropVt::VT_BSTR || type == PropVt::VT_LPSTR; }

// Bytes per element of a vector, or 0 for a type that WriteProperty then leaves out, without an
// entry.
int elementSize(quint32 type)
{
    switch (type) {
    case PropVt::VT_I1:
    case PropVt::VT_UI1:
        return 1;
    case PropVt::VT_I2:
    case PropVt::VT_UI2:
    case PropVt::VT_BOOL:
        return 2;
    case PropVt::VT_I4:
    case PropVt::VT_UI4:
    case PropVt::VT_R4:
        return 4;
    case PropVt::VT_R8:
    case PropVt::VT_CY:
    case PropVt::VT_I8:
    case PropVt::VT_UI8:
        return 8;
    default:
        return 0;
    }
}

} // namespace

CAppletDataWriter::CAppletDataWriter(AppletProjectSource source) : m_src(std::move(source)) {}

// Nothing reaches the disk unless Close committed it.
CAppletDataWriter::~CAppletDataWriter() = default;

QSet<QString> CAppletDataWriter::macros() const
{
    // The named list keeps both iterators on the same object; two separate calls would give
    // iterators into two different temporaries.
    const QStringList names = m_ddf.macroNames();
    return QSet<QString>(names.begin(), names.end());
}

// --- opening and closing ---

bool CAppletDataWriter::Open(const QString& projectPath, int mode)
{
    Q_UNUSED(mode)
    const KesString project(projectPath);
    // Data file and page differ from the project path by their extension, so they lie side by side
    // and the page can name the data without a folder.
    m_strDataPath = project.ReplaceExt(kVqs);
    // A project may come from someone else: its files may not lead a save out of its folder.
    const QString folder = QFileInfo(projectPath).absolutePath();
    m_dataFile = std::make_unique<KesSafeFile>(m_strDataPath);
    // The folder limit has to be set before open, which is the call that can refuse the file.
    m_dataFile->keepInside(folder);
    m_bRefusedLink = false;
    if (!m_dataFile->open(QIODevice::WriteOnly)) {
        // Separates a refusal because of a link from other failures, such as a missing right to
        // write, for callers of refusedLink.
        m_bRefusedLink = KesFile::LinkLeavesFolder(m_strDataPath, folder);
        m_strError = QStringLiteral("cannot create %1: %2").arg(m_strDataPath, m_dataFile->errorString());
        m_dataFile.reset();
        return false;
    }
    // The second name is tried when the first cannot be opened. m_strPagePath and m_existingPage
    // are set anew in each round, so they belong to the name that was opened last.
    for (const QString& ext : {QStringLiteral("html"), QStringLiteral("htm")}) {
        m_strPagePath = project.ReplaceExt(ext);
        // An existing page is kept outside its applet block: read it before it is replaced.
        QFile existing(m_strPagePath);
        // A page that is absent or unreadable counts as empty, which makes MergePage build a whole
        // new page.
        m_existingPage = existing.open(QIODevice::ReadOnly) ? existing.readAll() : QByteArray();
        m_pageFile = std::make_unique<KesSafeFile>(m_strPagePath);
        m_pageFile->keepInside(folder);
        if (m_pageFile->open(QIODevice::WriteOnly))
            break;
        m_strError = QStringLiteral("cannot create %1: %2").arg(m_strPagePath, m_pageFile->errorString());
        m_pageFile.reset();
        // A refused page is not replaced by a second page under the other name.
        m_bRefusedLink = KesFile::LinkLeavesFolder(m_strPagePath, folder);
        if (m_bRefusedLink)
            break;
    }
    m_bOpen = m_pageFile != nullptr;
    // Both files or neither: without a page the opened data file is given up too. On success the
    // error is cleared, since a failed first page name may have left its message there.
    if (!m_bOpen)
        m_dataFile.reset();
    else
        m_strError.clear();
    return m_bOpen;
}

bool CAppletDataWriter::Close()
{
    // Also the answer to a second call, because the first one clears m_bOpen.
    if (!m_bOpen)
        return false;
    m_bOpen = false;
    QByteArray data = m_data;
    // The text is built with bare LF throughout and converted once here. Writing CR LF earlier
    // would make this step double the CR.
    data.replace("\n", "\r\n");
    m_dataFile->write(data);
    bool ok = m_dataFile->commit();
    if (!ok) {
        // The page would name data that never reached the disk: both stay as they were.
        m_strError = QStringLiteral("cannot write %1: %2").arg(m_strDataPath, m_dataFile->errorString());
        m_pageFile->cancelWriting();
        m_dataFile.reset();
        m_pageFile.reset();
        return false;
    }
    // Without a start page an existing page stays as it was.
    const QByteArray page = m_bPageWritten ? MergePage(m_existingPage, m_pageBlock) : m_existingPage;
    m_pageFile->write(page);
    // The data file is already committed at this point, so a failure here leaves the new data in
    // place and is reported through the result and m_strError.
    if (!m_pageFile->commit()) {
        ok = false;
        m_strError = QStringLiteral("cannot write %1: %2").arg(m_strPagePath, m_pageFile->errorString());
    }
    m_dataFile.reset();
    m_pageFile.reset();
    return ok;
}

// --- texts ---

QString CAppletDataWriter::EscapeLineBreaks(const QString& text)
{
    QString out = text;
    if (out.contains(QLatin1String("\r\n")))
        out.replace(QLatin1String("\r\n"), QLatin1String("\\\n"));
    else
        out.replace(QLatin1String("\n"), QLatin1String("\\\n"));
    return out;
}

// Works through the source one character at a time, so the "&" of an entity just added is not
// escaped again, as it could be with a chain of replacements. Line breaks become entities to keep
// an attribute value on one line of the page.
QString CAppletDataWriter::EscapeHtml(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&#39;"); break;
        case '\r': out += QLatin1String("&#13;"); break;
        case '\n': out += QLatin1String("&#10;"); break;
        default: out += c;
        }
    }
    return out;
}

void CAppletDataWriter::line(const QString& text) { m_data += text.toUtf8() + '\n'; }

// --- effects ---

void CAppletDataWriter::CheckActionEffect(const QString& action)
{
    const int equals = int(action.indexOf(QLatin1Char('=')));
    if (equals < 0)
        return;
    // Splits at the first "=" only, so further ones stay in the value.
    CheckDisplayEffect(action.left(equals), action.mid(equals + 1));
}

// Takes the value as stored, with or without quotes and parameters. With "Fade,3" in quotes, the
// opening quote goes, the text is cut at the comma, and "Fade" matches the list: EFF_1 alone. A
// name not in the list, or an empty value, sets EFF_2 as well.
void CAppletDataWriter::CheckDisplayEffect(const QString& name, const QString& value)
{
    if (name.trimmed().compare(QLatin1String("displayEffect"), Qt::CaseInsensitive) != 0)
        return;
    m_ddf.SetMacro(QStringLiteral("EFF_1"));
    QString effect = value.trimmed();
    if (effect.startsWith(QLatin1Char('"')))
        effect.remove(0, 1);
    for (int i = 0; i < effect.size(); ++i)
        if (effect[i] == QLatin1Char('"') || effect[i] == QLatin1Char(',')) {
            effect.truncate(i);
            break;
        }
    static const QStringList basic{QStringLiteral("Fade"), QStringLiteral("Wipe"), QStringLiteral("Zoom"), QStringLiteral("TickerTape")};
    for (const QString& b : basic)
        if (effect.trimmed().compare(b, Qt::CaseInsensitive) == 0)
            return;
    m_ddf.SetMacro(QStringLiteral("EFF_2"));
}

// --- the data file ---

int CAppletDataWriter::Write()
{
    if (!m_src.isComplete())
        return 1;
    ReadSet app;
    if (!readSet(m_src.application.get(), QStringLiteral("Contents"), app))
        return 1;
    bool present = false;
    const QList<quint32> folderIds = childIds(app.section, &present);
    if (!present)
        return 1;

    // Only the pages that are written count: a reader takes the header's
    // total as the number of page blocks that follow.
    qint64 pageTotal = 0;
    // This walk has to apply the same tests for readable folders and pages as the writing loop
    // below, or the total would not match the blocks.
    for (quint32 folderId : folderIds) {
        ReadSet folder;
        if (!readSet(itemStorage(folderId, m_src.windowRoot).get(), QStringLiteral("Contents"), folder))
            continue;
        for (quint32 pageId : childIds(folder.section)) {
            ReadSet page;
            if (readSet(itemStorage(pageId, m_src.pageRoot).get(), QStringLiteral("Contents"), page))
                ++pageTotal;
        }
    }
    // Packed as major in the high and minor in the low 16 bits: 0x00050001 is written as "5.1".
    // Without a readable project set it is "0.0".
    quint32 version = 0;
    ReadSet project;
    if (readSet(m_src.project.get(), QStringLiteral("Contents"), project))
        version = quint32(project.section->GetInteger(PID_VERSION).value_or(0));
    line(QStringLiteral("%1 %2 %3.%4 %5")
             .arg(kVqs)
             .arg(pageTotal)
             .arg(version >> 16)
             .arg(version & 0xFFFF)
             .arg(m_src.variables.size()));
    for (const auto& v : m_src.variables)
        line(v.first + QLatin1Char(' ') + v.second);

    // Folders are written from last to first, while the pages inside a folder keep their stored
    // order. The order also decides which page becomes the start page.
    for (int f = int(folderIds.size()) - 1; f >= 0; --f) {
        ReadSet folder;
        if (!readSet(itemStorage(folderIds[f], m_src.windowRoot).get(), QStringLiteral("Contents"), folder))
            continue;
        // A missing folder type counts as 0. Only folders of type 0 can supply the start page; the
        // pages of other folders are still written.
        const bool pagesFolder = folder.section->GetInteger(PID_FOLDER_TYPE).value_or(0) == 0;
        for (quint32 pageId : childIds(folder.section)) {
            StoragePtr pageStorage = itemStorage(pageId, m_src.pageRoot);
            ReadSet page;
            if (!readSet(pageStorage.get(), QStringLiteral("Contents"), page))
                continue;
            // Must be set before the page's sections are walked, since pageNameOf uses it when a
            // property refers to the page being written.
            m_currentPage = pageStorage;
            m_nCurrentPageId = pageId;
            // Likewise only the objects whose storage holds a control are
            // counted in the page's line.
            QList<quint32> objectIds;
            for (quint32 objectId : childIds(page.section)) {
                StoragePtr objectStorage = itemStorage(objectId, pageStorage);
                if (objectStorage && objectStorage->openStream(QStringLiteral("Contents")))
                    objectIds << objectId;
            }
            const QString pageName = page.section->GetString(PID_NAME);
            // The count pass comes first because the heading line, which holds the number of
            // entries, stands before the entries.
            const int entries = WriteSection(*page.section, SectionKind::Page, true);
            line(QString());
            line(QStringLiteral("\"%1\" %2 %3").arg(pageName).arg(objectIds.size()).arg(entries));
            // The first page written from a folder of type 0 becomes the start page. As folders
            // run backwards, that is the first readable page of the last such folder that has one.
            if (pagesFolder && !m_bPageWritten)
                WriteAppletHtml(pageName);
            WriteSection(*page.section, SectionKind::Page, false);

            for (quint32 objectId : objectIds) {
                StoragePtr objectStorage = itemStorage(objectId, pageStorage);
                if (!objectStorage)
                    continue;
                ReadSet common;
                const bool hasCommon = readSet(objectStorage.get(), QStringLiteral("Common"), common);
                ReadSet control;
                // The same test that let the object into objectIds. A stream that exists but does
                // not parse leaves hasControl false; the object still gets its block, with entries
                // from "Common" alone.
                if (!objectStorage->openStream(QStringLiteral("Contents")))
                    continue;
                const bool hasControl = readSet(objectStorage.get(), QStringLiteral("Contents"), control);

                const QString clsid = hasCommon ? common.section->GetString(PID_COMMON_GUID) : QString();
                QString typeName;
                QString keyword;
                // The table is asked first and gives both a type name and a macro keyword. The
                // callback gives a name only, so a class found that way sets no macro here.
                if (const ControlKindRow* row = ControlKindTable::find(clsid)) {
                    typeName = row->typeName;
                    keyword = row->keyword;
                } else if (m_src.registeredClassName) {
                    typeName = m_src.registeredClassName(clsid);
                }
                if (!keyword.isEmpty())
                    m_ddf.SetMacro(keyword);
                // Cleared for each object and set before either pass, because WriteText reads
                // these flags and changes file names and class lists by them.
                m_bJavaObject = m_bAnimationObject = false;
                if (keyword.compare(QLatin1String("OBJ_JAVA"), Qt::CaseInsensitive) == 0) {
                    m_ddf.SetMacro(QStringLiteral("OBJ_SPECIALLOADER"));
                    m_bJavaObject = true;
                } else if (keyword.compare(QLatin1String("OBJ_ANIMATOR"), Qt::CaseInsensitive) == 0) {
                    m_ddf.SetMacro(QStringLiteral("OBJ_SPECIALLOADER"));
                    m_bAnimationObject = true;
                }
                static const QStringList widgets{QStringLiteral("OBJ_CHECKBOX"), QStringLiteral("OBJ_COMBOBOX"), QStringLiteral("OBJ_LB"),
                                                 QStringLiteral("OBJ_PUSHBTN"), QStringLiteral("OBJ_RADIOBTN"), QStringLiteral("OBJ_TEXTFIELD")};
                if (!keyword.isEmpty() && widgets.contains(keyword, Qt::CaseInsensitive))
                    m_ddf.SetMacro(QStringLiteral("OBJ_WIDGET"));

                const int controlEntries = hasControl ? WriteSection(*control.section, SectionKind::Control, true) : 0;
                const int commonEntries = hasCommon ? WriteSection(*common.section, SectionKind::Common, true) : 0;
                line(QString());
                const QString objectName = hasCommon ? common.section->GetString(PID_NAME) : QString();
                // One total covers both sets, with the control's entries first and the common ones
                // after them. An object without a "Common" set gets an empty name.
                line(QStringLiteral("\"%1\" %2 %3").arg(objectName, typeName).arg(controlEntries + commonEntries));
                if (hasControl)
                    WriteSection(*control.section, SectionKind::Control, false);
                if (hasCommon)
                    WriteSection(*common.section, SectionKind::Common, false);
            }
            m_currentPage.reset();
            m_nCurrentPageId = 0;
        }
    }
    return 1;
}

// Chooses which properties of a section become entries and returns how many entries they gave,
// which can differ from the number of properties: a to-do list or a flattened nested set may give
// several, an unsupported type none. Page and control sections list what to drop, so an unknown id
// passes; common sections list what to keep, so an unknown id is dropped.
int CAppletDataWriter::WriteSection(const KesPropertySection& section, SectionKind kind, bool countOnly)
{
    static const QSet<quint32> pageSkipped{0, 1, 2, 3, 257, 258, 512, 513, 516, 519, 527};
    static const QSet<quint32> controlSkipped{0, 256, 257, 258, 259, 268};
    static const QSet<quint32> commonKept{256, 257, 259, 260, 261, 262, 263, 264, 265, 267};
    int sum = 0;
    for (const KesProperty& p : section.GetProperties()) {
        const quint32 id = p.GetID();
        QString name = section.GetName(id);
        switch (kind) {
        case SectionKind::Page:
            if (pageSkipped.contains(id))
                continue;
            // The property holds a page id; this name is what makes WriteProperty replace the id
            // with the page's name.
            if (id == PID_BACKGROUND_ID)
                name = QStringLiteral("BackgroundPage");
            break;
        case SectionKind::Control:
            if (controlSkipped.contains(id))
                continue;
            break;
        case SectionKind::Common:
            if (!commonKept.contains(id))
                continue;
            if (id == PID_COMMON_ENABLED || id == PID_COMMON_VISIBLE) {
                bool ok = false;
                // A value of 1 is left out, so an entry appears just for objects that are disabled
                // or hidden. A value that cannot be read is not skipped here and goes on to
                // WriteProperty.
                if (p.toInteger(&ok) == 1 && ok)
                    continue;
            } else if (id != PID_TODO && isTextType(p.GetType()) && textOf(section, p).isEmpty()) {
                // Empty texts are dropped from common sections only. In page and control sections
                // they are written as a name followed by empty quotes.
                continue;
            }
            break;
        case SectionKind::Nested:
            if (id == 0)
                continue;
            break;
        }
        sum += WriteProperty(section, p, name, countOnly, kind == SectionKind::Common);
    }
    return sum;
}

QString CAppletDataWriter::pageNameOf(quint32 pageId) const
{
    if (pageId == 0)
        return QString();
    // For the page being written, the storage already held open is used instead of opening it a
    // second time.
    StoragePtr storage = pageId == m_nCurrentPageId ? m_currentPage : itemStorage(pageId, m_src.pageRoot);
    ReadSet page;
    return readSet(storage.get(), QStringLiteral("Contents"), page) ? page.section->GetString(PID_NAME) : QString();
}

int CAppletDataWriter::WriteProperty(const KesPropertySection& section, const KesProperty& p, const QString& lineName, bool countOnly,
                                     bool common)
{
    Q_UNUSED(common)
    QString name = lineName;
    // While a nested font is being read, its members fill m_pFont and give no lines;
    // WriteNestedSet writes the single entry afterwards.
    if (m_bFontCollecting) {
        collectFontMember(section, p, name);
        return 0;
    }
    // The renaming can be left out when counting, because neither name affects how many entries
    // result.
    if (!countOnly) {
        if (name.compare(QLatin1String("ForeColor"), Qt::CaseInsensitive) == 0)
            name = QStringLiteral("TextColor");
        else if (name.compare(QLatin1String("BackColor"), Qt::CaseInsensitive) == 0)
            name = QStringLiteral("BackgroundColor");
    }
    if (name.compare(QLatin1String("BackgroundPage"), Qt::CaseInsensitive) == 0 && !isTextType(p.GetType())) {
        bool ok = false;
        const qint64 id = p.toInteger(&ok);
        if (countOnly)
            return 1;
        // An id of 0, an unreadable id or an unreadable page gives empty quotes, but still one
        // entry, in line with the count pass above.
        line(name + QStringLiteral(" \"") + EscapeLineBreaks(ok ? pageNameOf(quint32(id)) : QString()) + QLatin1Char('"'));
        return 1;
    }

    const quint32 type = p.GetType();
    if (isTextType(type))
        return WriteText(name, textOf(section, p), countOnly);
    if (type == (PropVt::VT_VECTOR | PropVt::VT_LPSTR) || type == (PropVt::VT_VECTOR | PropVt::VT_BSTR)) {
        if (p.GetID() == PID_TODO)
            return WriteToDo(section, p, countOnly);
        return 0;
    }
    // Only the first element of a numeric vector is written. The raw value is a 4-byte
    // little-endian count followed by the elements, so a VT_I4 vector of 7, 8, 9 gives 7. An empty
    // or short vector uses the zero bytes prepared below, which for VT_I4 gives 0.
    if (type & PropVt::VT_VECTOR) {
        const quint32 base = type & ~PropVt::VT_VECTOR;
        const int size = elementSize(base);
        if (size == 0)
            return 0;
        const QByteArray& raw = p.GetRawValue();
        const quint32 count = raw.size() >= 4 ? qFromLittleEndian<quint32>(raw.constData()) : 0;
        QByteArray first(size, '\0');
        if (count > 0 && raw.size() >= 4 + size)
            first = raw.mid(4, size);
        return WriteNumber(name, base, first, countOnly);
    }
    if (type == PropVt::VT_BLOB) {
        if (name.compare(QLatin1String("Font"), Qt::CaseInsensitive) == 0)
            return WriteFontBlob(name, p, countOnly);
        return 0;
    }
    if (type == PropVt::VT_NESTED_SET)
        return WriteNestedSet(name, p, countOnly);
    return WriteNumber(name, type, p.GetRawValue(), countOnly);
}

// Writes one number as text and returns 1, or 0 for a type not listed or bytes that cannot be
// read. That check stands before the countOnly test, so both passes agree.
int CAppletDataWriter::WriteNumber(const QString& name, quint32 type, const QByteArray& raw, bool countOnly)
{
    const KesProperty p(0, type, raw);
    bool ok = false;
    QString value;
    switch (type) {
    case PropVt::VT_I2:
    case PropVt::VT_UI2:
        // Signed and unsigned 16-bit values are both written unsigned: -1 becomes 65535. The
        // 32-bit case below goes the other way, and 4294967295 becomes -1.
        value = QString::number(quint16(p.toInteger(&ok)));
        break;
    case PropVt::VT_I4:
    case PropVt::VT_UI4:
    case PropVt::VT_INT:
    case PropVt::VT_UINT:
        value = QString::number(qint32(p.toInteger(&ok)));
        break;
    case PropVt::VT_CY: {
        ok = raw.size() >= 8;
        const qint64 scaled = ok ? qFromLittleEndian<qint64>(raw.constData()) : 0;
        // Writes the scaled integer and not the amount: 1.5 is stored as 15000 and written as
        // 15000. Just the low 32 bits are used, read as signed.
        value = QString::number(qint32(quint32(quint64(scaled) & 0xFFFFFFFFu)));
        break;
    }
    case PropVt::VT_R8:
    case PropVt::VT_R4: {
        double d = 0;
        if (type == PropVt::VT_R8) {
            d = p.toDouble(&ok);
        } else if (raw.size() >= 4) {
            const quint32 bits = qFromLittleEndian<quint32>(raw.constData());
            float f = 0;
            // Copies the bit pattern into the float; a plain assignment would convert the
            // integer's value instead.
            memcpy(&f, &bits, 4);
            d = f;
            ok = true;
        }
        // "%f" gives six decimals, so 0.5 is written as 0.500000.
        value = QString::asprintf("%f", d);
        break;
    }
    case PropVt::VT_BOOL:
        value = p.toBool(&ok) ? QStringLiteral("1") : QStringLiteral("0");
        break;
    case PropVt::VT_I1:
    case PropVt::VT_UI1:
        ok = !raw.isEmpty();
        // The byte is written as a character, not as a number: 65 gives "A".
        value = ok ? QString(QLatin1Char(raw.at(0))) : QString();
        break;
    case PropVt::VT_I8:
        value = QString::number(p.toInteger(&ok));
        break;
    case PropVt::VT_UI8:
        ok = raw.size() >= 8;
        value = QString::number(ok ? qFromLittleEndian<quint64>(raw.constData()) : 0);
        break;
    default:
        return 0;
    }
    if (!ok)
        return 0;
    if (!countOnly)
        line(name + QLatin1Char(' ') + EscapeLineBreaks(value));
    return 1;
}

int CAppletDataWriter::WriteText(const QString& name, const QString& stored, bool countOnly)
{
    QString value = stored;
    // Macros and classes are collected in the writing pass only, and from the stored text before a
    // file name is shortened.
    if (!value.isEmpty() && !countOnly) {
        CheckDisplayEffect(name, value);
        if (m_bJavaObject && name.compare(QLatin1String("ExtensionName"), Qt::CaseInsensitive) == 0)
            m_ddf.AddJavaClass(value + QStringLiteral(".class"));
    }
    if (name.compare(QLatin1String("FileName"), Qt::CaseInsensitive) == 0) {
        if (value.isEmpty())
            return 0;
        // Stored names may come from either kind of system: cut at either separator.
        const int cut = int(qMax(value.lastIndexOf(QLatin1Char('/')), value.lastIndexOf(QLatin1Char('\\'))));
        // A path such as C:\art\logo.gif is cut to logo.gif. Without a separator cut is -1 and the
        // whole text stays.
        value = value.mid(cut + 1);
        if (m_bAnimationObject) {
            const QFileInfo info(value);
            const QString base = info.completeBaseName();
            // An animation file is renamed by its base name turned into a Java class name, with
            // the suffix kept. The class added below is built from the unchanged base name:
            // logo.gif gives logoPlv.class.
            value = KesString(base).GetJavaClassName() + QLatin1Char('.') + info.suffix();
            if (!countOnly)
                m_ddf.AddAnimationClass(QStringLiteral("PivraAnimator\\") + base + QStringLiteral("Plv.class"));
        }
    }
    if (!countOnly)
        line(name + QStringLiteral(" \"") + EscapeLineBreaks(value) + QLatin1Char('"'));
    return 1;
}

int CAppletDataWriter::WriteToDo(const KesPropertySection& section, const KesProperty& p, bool countOnly)
{
    // Without a readable list, any strings in it or the callback, the property has no entry in
    // either pass.
    bool ok = false;
    const QList<QByteArray> raw = p.toString8Vector(&ok);
    if (!ok || raw.isEmpty() || !m_src.toDoToApplet)
        return 0;
    QStringList stored;
    for (const QByteArray& chars : raw)
        stored << EscapeLineBreaks(section.decodeText(chars));
    // The count comes from the blocks actually written, so that a stored
    // count that disagrees with its list cannot shift the file's entries.
    CAppletDataWriter* reporter = this;
    CAppletDataWriter silent;
    // Converting the list also reports its effects. The count pass sends them to a throwaway
    // writer, so m_ddf is touched by the writing pass alone.
    if (countOnly)
        reporter = &silent;
    const QStringList lines = m_src.toDoToApplet(stored, *reporter);
    // A block starts at a line beginning with "Event " and counts as one entry whatever its
    // length: five lines with two such starts return 2.
    int blocks = 0;
    for (const QString& l : lines)
        if (l.startsWith(QLatin1String("Event ")))
            ++blocks;
    if (!countOnly)
        for (const QString& l : lines)
            m_data += l.toUtf8();
    return blocks;
}

namespace {
KesLogFont logFontOf(const FontDesc& d)
{
    KesLogFont f;
    // A Windows LOGFONT face name has room for 32 characters including the terminating null.
    f.faceName = d.faceName.left(31);
    // The size is in ten-thousandths of a point and is rounded to whole points: 97500 (9.75) gives
    // 10, 82500 (8.25) gives 8.
    f.height = KesFont::HeightFromPoints(int((d.size + 5000) / 10000));
    f.weight = d.weight;
    f.charSet = d.charset;
    f.italic = d.italic;
    f.underline = d.underline;
    f.strikeOut = d.strikethrough;
    return f;
}
} // namespace

int CAppletDataWriter::WriteFontBlob(const QString& name, const KesProperty& p, bool countOnly)
{
    std::unique_ptr<QBuffer> stream = StreamFromBlob(p.GetRawValue());
    if (!stream)
        return 0;
    ComPtr<IDispatch> font;
    FontDesc desc;
    // The font is loaded in the count pass too, because a blob that fails to load must be missing
    // from the count as well as from the file.
    if (FAILED(OleLoadFromStream(stream.get(), IDispatch::IID_, font.putVoid())) || !CFontDispatch::GetFontDesc(font.get(), &desc))
        return 0;
    if (!countOnly)
        line(name + QLatin1Char(' ') + EscapeLineBreaks(KesFont::LogFontToCString(logFontOf(desc))));
    return 1;
}

int CAppletDataWriter::WriteNestedSet(const QString& name, const KesProperty& p, bool countOnly)
{
    std::unique_ptr<QBuffer> stream = StreamFromBlob(p.GetRawValue());
    KesPropertySet nested;
    if (!stream || !nested.fromBytes(stream->data()) || nested.GetCount() == 0)
        return 0;
    const KesPropertySection* section = nested.GetSection(0);
    if (name.compare(QLatin1String("Font"), Qt::CaseInsensitive) == 0) {
        // A nested font is one entry however many members it has, so counting needs no walk
        // through them.
        if (countOnly)
            return 1;
        // Starts from a fresh font for each property, so a member the set lacks stays empty or 0
        // and does not carry over from an earlier font.
        m_pFont = std::make_unique<KesLogFont>();
        m_pFont->faceName.clear();
        m_pFont->height = 0;
        m_pFont->weight = 0;
        m_bFontCollecting = true;
        WriteSection(*section, SectionKind::Nested, false);
        // Must be cleared before the next property is handled, or WriteProperty would go on
        // swallowing entries as font members.
        m_bFontCollecting = false;
        line(name + QLatin1Char(' ') + EscapeLineBreaks(KesFont::LogFontToCString(*m_pFont)));
        return 1;
    }
    // Another nested set is flattened: each member is an entry of its own.
    return WriteSection(*section, SectionKind::Nested, countOnly);
}

// Matches members by name without regard to case and ignores unknown ones. A size shorter than 8
// bytes, or a weight or charset that cannot be read, leaves the value already in m_pFont.
void CAppletDataWriter::collectFontMember(const KesPropertySection& section, const KesProperty& p, const QString& name)
{
    const QString key = name.toLower();
    bool ok = false;
    if (key == QLatin1String("name")) {
        m_pFont->faceName = textOf(section, p).left(31);
    } else if (key == QLatin1String("size")) {
        const QByteArray& raw = p.GetRawValue();
        if (raw.size() >= 8) {
            const qint64 scaled = qFromLittleEndian<qint64>(raw.constData());
            // The same rounding to whole points as in logFontOf, so both stored forms of a font
            // give the same height.
            m_pFont->height = KesFont::HeightFromPoints(int((scaled + 5000) / 10000));
        }
    } else if (key == QLatin1String("weight")) {
        const qint64 v = p.toInteger(&ok);
        if (ok)
            m_pFont->weight = int(v);
    } else if (key == QLatin1String("charset")) {
        const qint64 v = p.toInteger(&ok);
        if (ok)
            m_pFont->charSet = int(v);
    } else if (key == QLatin1String("italic")) {
        m_pFont->italic = p.toBool(&ok);
    } else if (key == QLatin1String("underline")) {
        m_pFont->underline = p.toBool(&ok);
    } else if (key == QLatin1String("strikethrough")) {
        m_pFont->strikeOut = p.toBool(&ok);
    }
}

// --- the page ---

QStringList CAppletDataWriter::AppletBlock(const QString& startPage) const
{
    const AppletPageSettings& s = m_src.settings;
    auto param = [](const QString& name, const QString& value) {
        // Name and value go in with one arg call, so a "%1" inside the value is not taken for a
        // placeholder.
        return QStringLiteral("<param name=\"%1\" value=\"%2\">").arg(name, EscapeHtml(value));
    };
    const QString codeBase = s.codeBase ? QStringLiteral("codebase=\"%1\" ").arg(EscapeHtml(s.codeBasePath)) : QString();
    const KesString data(m_strDataPath);
    QStringList block;
    block << kBeginMarker;
    block << QStringLiteral("<applet %1 code=\"Pivra.player.PivraPlayer.class\" width=%2 height=%3>").arg(codeBase).arg(s.width).arg(s.height);
    if (s.progressiveRendering)
        block << param(QStringLiteral("progressiveRendering"), QStringLiteral("True"));
    block << QStringLiteral("<param name=\"fps\" value=\"%1\">").arg(s.framesPerSecond);
    // The bare file name is enough, since the data file lies in the folder of the page.
    block << param(QStringLiteral("filename"), data.GetFileName());
    block << param(QStringLiteral("page"), startPage);
    if (!s.startupMessage.isEmpty())
        block << param(QStringLiteral("StartupMessage"), s.startupMessage);
    if (!s.appletColor.isEmpty())
        block << param(QStringLiteral("AppletColor"), s.appletColor);
    if (!s.statusMessage.isEmpty())
        block << param(QStringLiteral("StatusMessage"), s.statusMessage);
    block << param(QStringLiteral("AppletName"), data.GetFileBase());
    block << QStringLiteral("</applet>");
    block << kEndMarker;
    return block;
}

void CAppletDataWriter::WriteAppletHtml(const QString& startPage)
{
    // The block is only kept here; Close merges it into the page once the data file is committed.
    m_pageBlock = AppletBlock(startPage);
    m_bPageWritten = true;
}

QByteArray CAppletDataWriter::MergePage(const QByteArray& existing, const QStringList& block)
{
    QByteArray blockText;
    for (const QString& l : block)
        blockText += l.toUtf8() + "\r\n";
    // The block replaces the lines from the begin marker to the end marker;
    // a page without both gets the page the writer makes of its own.
    const QList<QByteArray> lines = CDdfGenerator::SplitLines(existing);
    int begin = -1;
    int end = -1;
    for (int i = 0; i < lines.size(); ++i) {
        if (begin < 0 && lines[i].contains(kBeginMarker.toUtf8()))
            begin = i;
        else if (begin >= 0 && lines[i].contains(kEndMarker.toUtf8())) {
            end = i;
            break;
        }
    }
    if (begin < 0 || end < 0)
        return QByteArray("<title>Morvane's Pivra</title>\r\n") + blockText;
    QByteArray out;
    for (int i = 0; i < begin; ++i)
        out += lines[i];
    out += blockText;
    for (int i = end + 1; i < lines.size(); ++i)
        out += lines[i];
    return out;
}
