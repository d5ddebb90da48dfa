/*
 * Builds the text of a cabinet directive file from a template and a set of macros, and keeps a
 * project's copy on disk in step with it. Macros and class names are collected first; EmitDdf then
 * splits the template, passes each line through FilterLine, which carries the skip state from line
 * to line, and appends the class sections. LoadDirectiveTemplate tries the current folder, the
 * installation and the built-in resource, in that order. UpdateDirectiveFile compares checksums
 * and touches the packages and the file only when the text differs.
 */
#include "publishing/CDdfGenerator.h"

#include "platform/KesFile.h"
#include "platform/KesString.h"
#include "publishing/CPackageBuilder.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

QStringList CDdfGenerator::macroNames() const
{
    QStringList names = m_macros.keys();
    // A QHash has no fixed key order, so the sort gives callers the same list for the same macros.
    std::sort(names.begin(), names.end());
    return names;
}

bool CDdfGenerator::isSafeFileName(const QString& name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar(0x2028) || c == QChar(0x2029) || c == QChar(0x85))
            return false;
    return true;
}

bool CDdfGenerator::AddJavaClass(const QString& classFile)
{
    if (!isSafeFileName(classFile))
        return false;
    m_javaClasses << classFile;
    return true;
}

bool CDdfGenerator::AddAnimationClass(const QString& entry)
{
    if (!isSafeFileName(entry))
        return false;
    m_animationClasses << entry;
    return true;
}

QByteArray CDdfGenerator::ReadTemplate(const QString& path, bool* ok)
{
    QFile f(path);
    QByteArray bytes;
    bool read = f.open(QIODevice::ReadOnly);
    if (read) {
        bytes = f.readAll();
        // A read that breaks off early shows as a size that differs from the file's; the partial
        // bytes are then thrown away.
        read = bytes.size() == f.size();
    }
    if (ok)
        *ok = read;
    return read ? bytes : QByteArray();
}

QList<QByteArray> CDdfGenerator::SplitLines(const QByteArray& text)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    for (;;) {
        const qsizetype lf = text.indexOf('\n', start);
        if (lf < 0)
            break;
        lines << text.mid(start, lf + 1 - start);
        start = lf + 1;
    }
    // The rest is added even when it is empty: "a\n" gives "a\n" and an empty line, so joining the
    // pieces restores the text.
    lines << text.mid(start);
    return lines;
}

bool CDdfGenerator::FilterLine(const QByteArray& line)
{
    if (line.startsWith("$$ENDIF")) {
        m_bSkip = false;
        return false;
    }
    if (line.startsWith("$$IF")) {
        const qsizetype open = line.indexOf('(');
        const qsizetype close = line.lastIndexOf(')');
        const QString macro = open >= 0 && close > open ? QString::fromLatin1(line.mid(open + 1, close - open - 1)) : QString();
        // The flag is only raised here, never lowered: a set macro inside a skipped block does not
        // bring lines back before the next "$$ENDIF".
        if (!m_macros.contains(macro))
            m_bSkip = true;
        return false;
    }
    return !m_bSkip;
}

QByteArray CDdfGenerator::EmitDdf(const QByteArray& templateText)
{
    QByteArray out;
    // FilterLine can also be called from outside and may have left a block open, so the flag is
    // cleared first.
    m_bSkip = false;
    if (!templateText.isEmpty())
        for (const QByteArray& line : SplitLines(templateText))
            if (FilterLine(line))
                out += line;
    m_bSkip = false;
    // The leading CR LF closes a last template line that has no line end of its own.
    out += "\r\n;Extra classes for Java Extension\r\n.Set DestinationDir=.\r\n";
    for (const QString& c : m_javaClasses)
        out += "%PROJECT_DIR%\\" + c.toUtf8() + "\r\n";
    out += "\r\n;Extra classes for Pivra Animator\r\n.Set DestinationDir=PivraAnimator\r\n";
    for (const QString& c : m_animationClasses)
        out += "%ANIMATOR_DIR%\\" + c.toUtf8() + "\r\n";
    return out;
}

// Resources of a static library must be pulled in by name.
static void initDirectiveResources() { Q_INIT_RESOURCE(publishing); }

QByteArray LoadDirectiveTemplate()
{
    // The static local registers the resources once, on the first call, before the resource path
    // below is opened.
    static const bool initialised = [] {
        initDirectiveResources();
        return true;
    }();
    Q_UNUSED(initialised)
    bool ok = false;
    QByteArray text = CDdfGenerator::ReadTemplate(QStringLiteral("pivracab.ddt"), &ok);
    if (ok)
        return text;
    QString distrib;
    if (CPackageBuilder::GetDistribDir(distrib)) {
        text = CDdfGenerator::ReadTemplate(KesString(distrib).AppendFile(QStringLiteral("pivracab.ddt")), &ok);
        if (ok)
            return text;
    }
    // The template compiled in, for a program run without its installation.
    return CDdfGenerator::ReadTemplate(QStringLiteral(":/publishing/pivracab.ddt"));
}

namespace {
// A missing file has no checksum and so differs from any existing one.
QByteArray checksumOf(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&f);
    return hash.result();
}
}

bool UpdateDirectiveFile(const QString& projectPath, const QByteArray& directive, QString* error)
{
    const KesString project(projectPath);
    const QString ddf = project.ReplaceExt(QStringLiteral("ddf"));
    const QByteArray old = checksumOf(ddf);
    // An existing empty file still has a checksum of 32 bytes, so an empty one means that the file
    // could not be opened.
    if (!old.isEmpty() && old == QCryptographicHash::hash(directive, QCryptographicHash::Sha256))
        return false;
    // The packages were built from the old list of files: the next distribution rebuilds them.
    CPackageBuilder::DeletePackages(projectPath);
    const QString temporary = KesFile::GetTempFileName(QFileInfo(ddf).absolutePath(), QStringLiteral("ddf"));
    if (temporary.isEmpty()) {
        if (error)
            *error = QStringLiteral("cannot create a temporary file beside %1").arg(ddf);
        return true;
    }
    QFile f(temporary);
    // The flush belongs to the test because write may only fill a buffer. The replacement follows
    // only when all bytes went out; otherwise the old directive file stays.
    const bool written = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(directive) == directive.size() && f.flush();
    f.close();
    if (!written || !KesFile::ReplaceWithTemporary(temporary, ddf)) {
        QFile::remove(temporary);
        if (error)
            *error = QStringLiteral("cannot replace %1").arg(ddf);
    }
    // Reached after a failed replacement too, so a caller must look at error to tell the two
    // apart.
    return true;
}
