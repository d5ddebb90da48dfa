/*
 * Reads help pages from compiled-in resources into memory and searches them. Loading follows each
 * folder's contents list, takes title, topics and body out of the HTML with patterns, and stores
 * the words of title and body in case-folded form. A search splits and folds its query the same
 * way, so the two can be compared directly.
 */
#include "platform/ui/HelpBook.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextDocumentFragment>

#include <algorithm>

// The pages both programs share (toolbars, fonts) live with this library.
static void initSharedHelp() { Q_INIT_RESOURCE(sharedhelp); }

namespace {
QString readText(const QString& path, bool* ok)
{
    QFile f(path);
    *ok = f.open(QIODevice::ReadOnly);
    return *ok ? QString::fromUtf8(f.readAll()) : QString();
}

QString firstMatch(const QString& pattern, const QString& html)
{
    // Compiled patterns are kept between calls in an unguarded static, so loading belongs on one
    // thread. Dots match line breaks as well, which lets a title or body span lines.
    static QHash<QString, QRegularExpression> cache;
    auto it = cache.find(pattern);
    if (it == cache.end())
        it = cache.insert(pattern, QRegularExpression(pattern, QRegularExpression::CaseInsensitiveOption
                                                                   | QRegularExpression::DotMatchesEverythingOption));
    const QRegularExpressionMatch m = it->match(html);
    return m.hasMatch() ? m.captured(1).trimmed() : QString();
}

QStringList wordsOf(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[^\\w]+"), QRegularExpression::UseUnicodePropertiesOption);
    // "Re-open File" gives "re", "open" and "file"; digits and underscores count as parts of
    // words.
    return text.toCaseFolded().split(separators, Qt::SkipEmptyParts);
}
}

bool HelpBook::load(const QStringList& folders)
{
    // Has to come before the first read: when resources sit in a static library, they may not be
    // registered without this call.
    initSharedHelp();
    m_pages.clear();
    m_topics.clear();
    m_error.clear();
    for (const QString& folder : folders) {
        bool ok = false;
        const QString contents = readText(resourcePath(folder + QStringLiteral("/contents.txt")), &ok);
        if (!ok) {
            // A failure ends the load at once; pages read before it stay in the book.
            m_error = QStringLiteral("no contents list in help folder %1").arg(folder);
            return false;
        }
        for (QString line : contents.split(QLatin1Char('\n'))) {
            // Trimming also removes the carriage return of a list with Windows line ends.
            line = line.trimmed();
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            Page p;
            p.name = folder + QLatin1Char('/') + line;
            p.html = readText(resourcePath(p.name), &ok);
            if (!ok) {
                m_error = QStringLiteral("help page %1 is listed but missing").arg(p.name);
                return false;
            }
            // Going through an HTML fragment decodes entities, so "Cut &amp; Paste" becomes "Cut &
            // Paste".
            p.title = QTextDocumentFragment::fromHtml(firstMatch(QStringLiteral("<title>(.*?)</title>"), p.html)).toPlainText();
            p.topics = firstMatch(QStringLiteral("<meta\\s+name=\"topics\"\\s+content=\"([^\"]*)\""), p.html)
                           .split(QLatin1Char(' '), Qt::SkipEmptyParts);
            const QString body = firstMatch(QStringLiteral("<body[^>]*>(.*)</body>"), p.html);
            // The line break keeps the title's last word from running into the body's first.
            p.words = wordsOf(p.title + QLatin1Char('\n') + QTextDocumentFragment::fromHtml(body).toPlainText());
            // When two pages name the same topic, the one loaded later wins.
            for (const QString& t : std::as_const(p.topics))
                m_topics.insert(t, p.name);
            m_pages.append(p);
        }
    }
    return true;
}

// The pointer refers into the page list, so it must not be kept across another load().
const HelpBook::Page* HelpBook::page(const QString& name) const
{
    for (const Page& p : m_pages)
        if (p.name == name)
            return &p;
    return nullptr;
}

QStringList HelpBook::search(const QString& words) const
{
    const QStringList wanted = wordsOf(words);
    QStringList found;
    // Without this check a query without words would match every page, as no word could rule one
    // out.
    if (wanted.isEmpty())
        return found;
    for (const Page& p : m_pages) {
        bool all = true;
        // Each wanted word must start some word of the page, in any order: "tool" finds "toolbar",
        // "bar" does not.
        for (const QString& w : wanted)
            if (!std::any_of(p.words.begin(), p.words.end(), [&w](const QString& h) { return h.startsWith(w); })) {
                all = false;
                break;
            }
        if (all)
            found << p.name;
    }
    return found;
}
