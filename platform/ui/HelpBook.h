#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// A program's help: HTML pages compiled in as resources under ":/help/<folder>/",
// each folder listing its pages in reading order in "contents.txt". A page is
// named by its path below ":/help/" ("editor/new-project.html"). Its title is
// its <title>; <meta name="topics" content="..."> names the windows and dialogs
// it is written for (class names or object names, separated by blanks).
class HelpBook
{
public:
    struct Page {
        QString name;
        QString title;
        QString html;
        QStringList words; // what a search looks in: the title's and the body's words, case-folded
        QStringList topics;
    };

    // Loads the folders in order; the first page of the first folder is the start page.
    // False when a folder has no contents list or a listed page is missing.
    bool load(const QStringList& folders);
    QString errorString() const { return m_error; }

    const QList<Page>& pages() const { return m_pages; }
    const Page* page(const QString& name) const;
    QString startPage() const { return m_pages.isEmpty() ? QString() : m_pages.first().name; }
    // The page written for a topic, or an empty name.
    QString pageForTopic(const QString& topic) const { return m_topics.value(topic); }
    // Pages, in reading order, whose title or text holds every word of `words`
    // (whole or as the start of a longer word, without regard to case).
    QStringList search(const QString& words) const;

    static QString resourcePath(const QString& name) { return QStringLiteral(":/help/") + name; }

private:
    QList<Page> m_pages;
    QHash<QString, QString> m_topics;
    QString m_error;
};
