#pragma once

#include <QWidget>

class HelpBook;
class QLabel;
class QLineEdit;
class QListWidget;
class QTextBrowser;
class QToolButton;

// The window that shows a program's help: the pages' list (the contents, or
// the pages a search found) beside the page itself, with Back, Forward and
// Contents. One window per program, kept open between uses.
class HelpWindow : public QWidget
{
public:
    HelpWindow(const HelpBook& book, const QString& title, QWidget* parent = nullptr);

    void showPage(const QString& name);
    // The page shown, by its name in the book.
    QString currentPage() const { return m_current; }
    // Lists the pages holding every word; empty words list the contents again.
    void search(const QString& words);

    QLineEdit* searchBox() const { return m_search; }
    QListWidget* pageList() const { return m_list; }
    QTextBrowser* browser() const { return m_browser; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool listHolds(const QString& name) const;
    void fillList(const QStringList& names);
    void sourceChanged();

    const HelpBook& m_book;
    QLineEdit* m_search;
    QLabel* m_listLabel;
    QListWidget* m_list;
    QTextBrowser* m_browser;
    QToolButton* m_back;
    QToolButton* m_forward;
    QString m_current;
    QString m_highlight;
};
