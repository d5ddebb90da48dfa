/*
 * Shows the help pages in a browser beside a list that holds either all pages or those a search
 * found. Page requests go through showPage, while links, Back and Forward change the browser
 * directly; both ways meet in sourceChanged, which brings the current page name and the list's row
 * into line with the browser. The text to find on a page waits in m_highlight, which has to be set
 * before showPage because sourceChanged uses it up.
 */
#include "platform/ui/HelpWindow.h"

#include "platform/ui/HelpBook.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSplitter>
#include <QTextBrowser>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const QString kQrcPrefix = QStringLiteral("qrc:/help/");

QUrl pageUrl(const QString& name) { return QUrl(kQrcPrefix + name); }

QString pageName(const QUrl& url)
{
    // The fragment is dropped so that a link to a place inside a page still names that page. A URL
    // outside the help prefix gives an empty name, which callers take as no help page.
    const QString s = url.adjusted(QUrl::RemoveFragment).toString();
    return s.startsWith(kQrcPrefix) ? s.mid(kQrcPrefix.size()) : QString();
}
}

HelpWindow::HelpWindow(const HelpBook& book, const QString& title, QWidget* parent)
    : QWidget(parent, Qt::Window), m_book(book)
{
    setObjectName(QStringLiteral("helpWindow"));
    setWindowTitle(title);
    // An open help window alone does not keep the program running once its other windows are
    // closed.
    setAttribute(Qt::WA_QuitOnClose, false);

    auto* bar = new QHBoxLayout;
    auto* contents = new QToolButton(this);
    contents->setText(tr("&Contents"));
    m_back = new QToolButton(this);
    m_back->setText(tr("&Back"));
    m_forward = new QToolButton(this);
    m_forward->setText(tr("&Forward"));
    for (QToolButton* b : {contents, m_back, m_forward}) {
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        bar->addWidget(b);
    }
    bar->addStretch(1);

    auto* side = new QWidget(this);
    auto* sideLayout = new QVBoxLayout(side);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    auto* searchLabel = new QLabel(tr("&Search for:"), side);
    m_search = new QLineEdit(side);
    m_search->setObjectName(QStringLiteral("helpSearch"));
    m_search->setPlaceholderText(tr("Words to find"));
    m_search->setClearButtonEnabled(true);
    searchLabel->setBuddy(m_search);
    m_listLabel = new QLabel(side);
    m_list = new QListWidget(side);
    m_list->setObjectName(QStringLiteral("helpPages"));
    m_listLabel->setBuddy(m_list);
    sideLayout->addWidget(searchLabel);
    sideLayout->addWidget(m_search);
    sideLayout->addWidget(m_listLabel);
    sideLayout->addWidget(m_list, 1);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("helpPage"));
    m_browser->setOpenExternalLinks(true);

    auto* split = new QSplitter(this);
    split->addWidget(side);
    split->addWidget(m_browser);
    // Only the page side takes up extra width when the window grows.
    split->setStretchFactor(1, 1);
    split->setSizes({200, 480});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(split, 1);
    resize(720, 520);

    connect(contents, &QToolButton::clicked, this, [this] {
        // Emptying the search comes first: its textChanged signal refills the list with all pages,
        // among which the start page can then be marked.
        m_search->clear();
        showPage(m_book.startPage());
    });
    connect(m_back, &QToolButton::clicked, m_browser, &QTextBrowser::backward);
    connect(m_forward, &QToolButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, m_back, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, m_forward, &QWidget::setEnabled);
    connect(m_browser, &QTextBrowser::sourceChanged, this, [this] { sourceChanged(); });
    connect(m_search, &QLineEdit::textChanged, this, &HelpWindow::search);
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // Copied before showPage, which may clear the search field and uses up the highlight.
        m_highlight = m_search->text();
        showPage(item->data(Qt::UserRole).toString());
    });
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        m_highlight = m_search->text();
        showPage(item->data(Qt::UserRole).toString());
    });
    m_back->setEnabled(false);
    m_forward->setEnabled(false);
    // No textChanged has been sent yet, so the list gets its first filling here.
    search(QString());
}

void HelpWindow::showPage(const QString& name)
{
    // A name the book does not know leads to the start page instead of an empty browser.
    const QString target = m_book.page(name) ? name : m_book.startPage();
    // A page asked for from outside the list (F1, Shift+F1, a dialog's Help)
    // may be missing from the pages a search found: the list shows every page
    // again, so that it can show where this one stands.
    if (!listHolds(target) && !m_search->text().isEmpty())
        m_search->clear();
    // A hidden browser loads its source later; the page asked for is the one shown.
    if (target != m_current || !m_browser->source().isValid())
        m_browser->setSource(pageUrl(target));
    // Set here as well, because a browser that has not loaded yet reports no source from which
    // sourceChanged could take the name.
    m_current = target;
    // Called directly because the browser sends no signal when the page is already the one shown,
    // yet the row and the highlight still need handling. If the signal did come, this second pass
    // finds the highlight used up and only marks the row again.
    sourceChanged();
}

void HelpWindow::sourceChanged()
{
    // An empty name, from a browser without a source or with one outside the help, leaves the page
    // last asked for as the current one.
    if (const QString shown = pageName(m_browser->source()); !shown.isEmpty())
        m_current = shown;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->data(Qt::UserRole).toString() == m_current) {
            // The row follows the page here, so the list sends no signals about the change.
            QSignalBlocker block(m_list);
            m_list->setCurrentRow(i);
            // The list scrolls by itself only while it is shown; a page is
            // often asked for before the window comes up.
            m_list->scrollToItem(m_list->item(i));
        }
    // A page opened from a search shows where the first word stands.
    const QString first = m_highlight.split(QLatin1Char(' '), Qt::SkipEmptyParts).value(0);
    // Used for one page only; otherwise the next link followed would jump to the old search word.
    // For the search "open file" just "open" is looked up.
    m_highlight.clear();
    if (!first.isEmpty())
        m_browser->find(first);
}

// Asks the list and not the book, since after a search the list may lack pages the book has.
bool HelpWindow::listHolds(const QString& name) const
{
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->data(Qt::UserRole).toString() == name)
            return true;
    return false;
}

void HelpWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Repeats the scroll, since the row may have been set while the window was still hidden.
    if (QListWidgetItem* item = m_list->currentItem())
        m_list->scrollToItem(item);
}

void HelpWindow::search(const QString& words)
{
    if (words.trimmed().isEmpty()) {
        QStringList all;
        for (const HelpBook::Page& p : m_book.pages())
            all << p.name;
        m_listLabel->setText(tr("&All pages:"));
        fillList(all);
        return;
    }
    const QStringList found = m_book.search(words);
    m_listLabel->setText(found.isEmpty() ? tr("No page holds these words.") : tr("&Pages found: %1").arg(found.size()));
    fillList(found);
}

// Rebuilds the list in the order of the names given, leaving out those the book does not know.
void HelpWindow::fillList(const QStringList& names)
{
    QSignalBlocker block(m_list);
    m_list->clear();
    for (const QString& n : names)
        if (const HelpBook::Page* p = m_book.page(n)) {
            auto* item = new QListWidgetItem(p->title, m_list);
            // The item shows the title but carries the page name, which showPage, listHolds and
            // sourceChanged work with; titles need not be unique.
            item->setData(Qt::UserRole, n);
            // Keeps the page on show marked when typing in the search field rebuilds the list
            // around it.
            if (n == m_current)
                m_list->setCurrentItem(item);
        }
}
