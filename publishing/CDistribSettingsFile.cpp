#include "publishing/CDistribSettingsFile.h"

#include "platform/KesSafeFile.h"
#include "platform/RegistryStore.h"
#include "publishing/CDistributionProfile.h"
#include "publishing/TextScan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>
#include <vector>

namespace {

// Header words longer than this are refused rather than read.
constexpr int kMaxHeaderWord = 31;

// Walks the line array; running out of lines marks the file as truncated.
class LineCursor
{
public:
    explicit LineCursor(const KesStringArray& lines) : m_lines(lines) {}
    bool next(QString& line)
    {
        if (m_pos >= m_lines.size()) {
            m_truncated = true;
            return false;
        }
        line = m_lines.at(m_pos++);
        return true;
    }
    bool skip()
    {
        QString unused;
        return next(unused);
    }
    bool truncated() const { return m_truncated; }
    int m_pos = 1;

private:
    const KesStringArray& m_lines;
    bool m_truncated = false;
};

// A field may not carry a line break: it would shift every later line.
QString oneLine(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return out;
}

QString numbers(std::initializer_list<int> values)
{
    QStringList parts;
    for (int v : values)
        parts.append(QString::number(v));
    return parts.join(QLatin1Char(' '));
}

// Reads one procedure; null when it was dropped or the lines ran out.
std::unique_ptr<CDistributionProfile> readProcedure(LineCursor& in)
{
    auto p = std::make_unique<CDistributionProfile>();
    QString line;
    if (!in.skip() || !in.next(p->m_name) || !in.next(line))
        return nullptr;
    int v[5];
    if (TextScan::Ints(line, v, 5) != 5)
        return nullptr;
    p->m_destinationKind = v[0];
    p->m_allClassesUncompressed = v[1];
    p->m_signedLibraryCabinet = v[2];
    p->m_cabinetOfUsedClasses = v[3];
    p->m_zipOfUsedClasses = v[4];
    if (!in.next(p->m_destination) || !in.next(line))
        return nullptr;
    int f[2];
    if (TextScan::Ints(line, f, 2) != 2)
        return nullptr;
    p->m_automaticFileList = f[0];
    for (int i = 0; i < f[1]; ++i) {
        if (!in.next(line))
            return nullptr;
        p->m_fileList.append(line);
    }
    return p;
}

std::unique_ptr<CServerInfo> readServer(LineCursor& in)
{
    auto s = std::make_unique<CServerInfo>();
    QString line;
    if (!in.skip() || !in.next(s->m_name) || !in.next(line))
        return nullptr;
    int v[3];
    if (TextScan::Ints(line, v, 3) != 3)
        return nullptr;
    s->m_kind = v[0];
    s->m_anonymous = v[1] > 0 ? 1 : 0;
    s->m_rememberPassword = v[2] > 0 ? 1 : 0;
    if (!in.next(s->m_userName) || !in.next(s->m_password) || !in.next(s->m_address) || !in.next(s->m_directory))
        return nullptr;
    return s;
}

} // namespace

CDistribSettingsFile::CDistribSettingsFile(CDistributionProfileList& procedures, CServerList& servers)
    : m_procedures(procedures), m_servers(servers)
{
}

CDistribSettingsFile::~CDistribSettingsFile() = default;

bool CDistribSettingsFile::ReadLines(const QString& fileName)
{
    m_lines.clear();
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    // Read one byte more than allowed so that a growing or endless file
    // (a device, a pipe) is refused without holding it in memory.
    const QByteArray data = f.read(kMaxFileBytes + 1);
    if (data.size() > kMaxFileBytes)
        return false;
    if (data.isEmpty())
        return f.error() == QFileDevice::NoError;
    QList<QByteArray> lines = data.split('\n');
    if (lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        m_lines.append(QString::fromUtf8(line));
    }
    return true;
}

bool CDistribSettingsFile::Load(const QString& fileName)
{
    if (fileName.isEmpty() || !ReadLines(fileName))
        return false;
    if (m_lines.isEmpty())
        return true;

    const QString& header = m_lines.first();
    int pos = 0;
    QString word, version;
    int procedureCount = 0, serverCount = 0;
    const bool accepted = TextScan::Word(header, pos, kMaxHeaderWord, word)
        && TextScan::Word(header, pos, kMaxHeaderWord, version) && TextScan::Int(header, pos, procedureCount)
        && TextScan::Int(header, pos, serverCount) && word == QLatin1String("DSD");
    if (!accepted) {
        m_lines.clear();
        return true;
    }

    // Records are collected first so that a file that ends early leaves the
    // lists as they were. The counts cannot make this run away: every record
    // consumes at least one line, and the cursor stops at the last.
    std::vector<std::unique_ptr<CDistributionProfile>> procedures;
    std::vector<std::unique_ptr<CServerInfo>> servers;
    LineCursor in(m_lines);
    for (int i = 0; i < procedureCount && !in.truncated(); ++i)
        if (auto p = readProcedure(in))
            procedures.push_back(std::move(p));
    for (int i = 0; i < serverCount && !in.truncated(); ++i)
        if (auto s = readServer(in))
            servers.push_back(std::move(s));
    m_lines.clear();
    if (in.truncated())
        return false;

    for (auto& p : procedures)
        m_procedures.AddTail(p.release());
    for (auto& s : servers)
        m_servers.AddTail(s.release());
    return true;
}

bool CDistribSettingsFile::WriteLines(const QString& fileName) const
{
    KesSafeFile f(fileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // A new file is set private before any byte is written, so the log-on
    // data are never readable by others; a file that exists keeps the mode
    // its owner gave it.
    if (!QFileInfo::exists(fileName) && !f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        return false;
    for (const QString& line : m_lines)
        f.write(line.toUtf8() + QByteArrayLiteral("\r\n"));
    return f.commit();
}

QStringList CDistribSettingsFile::RecordLines(const CDistributionProfile& p)
{
    QStringList lines;
    lines.append(QString());
    lines.append(oneLine(p.m_name));
    lines.append(numbers({p.m_destinationKind, p.m_allClassesUncompressed, p.m_signedLibraryCabinet,
                          p.m_cabinetOfUsedClasses, p.m_zipOfUsedClasses}));
    lines.append(oneLine(p.m_destination));
    const int n = p.m_automaticFileList ? 0 : int(p.m_fileList.size());
    lines.append(numbers({p.m_automaticFileList, n}));
    for (int i = 0; i < n; ++i)
        lines.append(oneLine(p.m_fileList.at(i)));
    return lines;
}

QStringList CDistribSettingsFile::RecordLines(const CServerInfo& s)
{
    QStringList lines;
    lines.append(QString());
    lines.append(oneLine(s.m_name));
    lines.append(numbers({s.m_kind, s.m_anonymous, s.m_rememberPassword}));
    lines.append(oneLine(s.m_userName));
    // A server that is not to remember its password never has one on disk,
    // whatever the record holds in memory.
    lines.append(s.m_rememberPassword ? oneLine(s.m_password) : QString());
    lines.append(oneLine(s.m_address));
    lines.append(oneLine(s.m_directory));
    return lines;
}

bool CDistribSettingsFile::Save(const QString& fileName)
{
    if (fileName.isEmpty())
        return false;
    m_lines.clear();
    m_lines.append(QStringLiteral("DSD %1.%2 %3 %4")
                       .arg(1)
                       .arg(0)
                       .arg(m_procedures.GetCount())
                       .arg(m_servers.GetCount()));
    for (const CDistributionProfile* p : m_procedures.records())
        m_lines.append(RecordLines(*p));
    for (const CServerInfo* s : m_servers.records())
        m_lines.append(RecordLines(*s));
    const bool ok = WriteLines(fileName);
    m_lines.clear();
    return ok;
}

QString CDistribSettingsFile::DefaultFileName()
{
    const QString name = RegistryStore::instance()
                             .readString(QStringLiteral("HKEY_CURRENT_USER\\Software\\Morvane\\Distribution"),
                                         QStringLiteral("Database Filename"))
                             .left(259);
    if (!name.isEmpty())
        return name;
    // The file is the user's, never the folder a program happened to start in.
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return base + QStringLiteral("/morvane/Distrib.dsd");
}
