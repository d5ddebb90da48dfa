/*
 * Lets the user choose a web from a server's list or create a new one. The webs arrive as one text
 * with a line feed after each name, which LineFeedEntries splits and OnInitDialog puts into the
 * sorted list. OnSelChange keeps m_selectedWeb and the OK button in step with the selection, so
 * the caller can read m_selectedWeb after OK. OnNewWeb asks for a name through CDlgNewWebName, has
 * CFrontPage create the web and selects it in the list.
 */
#include "publishing/ui/CDlgSelectWeb.h"

#include "platform/MessageService.h"
#include "platform/StringTable.h"
#include "platform/ui/KesModal.h"
#include "publishing/CFrontPage.h"
#include "publishing/PublishingStrings.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

using namespace PublishingStrings;

namespace {
// The list keeps its entries sorted without regard to case.
QListWidgetItem* addSorted(QListWidget* list, const QString& text)
{
    int at = 0;
    // An equal text counts as smaller, so a new entry goes behind its equals: "Bravo" put into
    // "alpha", "beta", "Gamma" passes two and lands at 2.
    while (at < list->count() && list->item(at)->text().compare(text, Qt::CaseInsensitive) <= 0)
        ++at;
    auto* item = new QListWidgetItem(text);
    list->insertItem(at, item);
    return item;
}
}

QStringList LineFeedEntries(const QString& text)
{
    // "a\nb\n" splits into "a", "b" and "", which leaves two entries. An empty text splits into
    // one empty piece, so removeLast() has something to take and the result is an empty list.
    QStringList entries = text.split(QLatin1Char('\n'));
    // What follows the last line feed is not an entry.
    entries.removeLast();
    return entries;
}

CDlgNewWebName::CDlgNewWebName(QWidget* parent) : CDlgPrompt(parent)
{
    PublishingStrings::load();
    m_strCaption = StringTable::text(IDS_NEW_WEB_CAPTION);
    m_strPrompt = StringTable::text(IDS_NEW_WEB_PROMPT);
}

void CDlgNewWebName::accept()
{
    const QString name = edit()->text();
    if (name.isEmpty())
        return;
    // A web is a folder below the server's address: a name must not reach elsewhere.
    bool control = false;
    for (QChar c : name)
        control = control || c.unicode() < 0x20 || c.unicode() == 0x7f;
    // ".." is refused anywhere in the name, so "a..b" fails as well as "..".
    if (control || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1String(".."))) {
        Messages::box(IDS_WEB_NAME_INVALID, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    // The empty piece after the last line feed cannot match, since an empty name has returned
    // above.
    for (const QString& web : m_webs.split(QLatin1Char('\n')))
        if (web.compare(name, Qt::CaseInsensitive) == 0) {
            Messages::box(IDS_WEB_EXISTS, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
    CDlgPrompt::accept();
}

CDlgSelectWeb::CDlgSelectWeb(CFrontPage& web, QWidget* parent) : QDialog(parent), m_web(web)
{
    PublishingStrings::load();
    setObjectName(QStringLiteral("dialog281"));
    setWindowTitle(QStringLiteral("Select FrontPage Web"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("control1336"));
    auto* label = new QLabel(QStringLiteral("FrontPage &Webs:"), this);
    label->setBuddy(m_list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    // The action role emits neither accepted nor rejected, so New Web leaves the dialog open.
    m_newWeb = buttons->addButton(QStringLiteral("&New Web..."), QDialogButtonBox::ActionRole);
    m_newWeb->setObjectName(QStringLiteral("control57671"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_newWeb, &QPushButton::clicked, this, [this] { OnNewWeb(); });
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { OnSelChange(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
        OnSelChange();
        accept();
    });
}

int CDlgSelectWeb::DoModal()
{
    // The list is filled here because the caller sets m_webs after construction.
    OnInitDialog();
    return KesModal::run(*this);
}

void CDlgSelectWeb::OnInitDialog()
{
    m_list->clear();
    for (const QString& web : LineFeedEntries(m_webs))
        addSorted(m_list, web);
    OnSelChange();
}

void CDlgSelectWeb::OnSelChange()
{
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    m_selectedWeb = selected.isEmpty() ? QString() : selected.first()->text();
    m_ok->setEnabled(!selected.isEmpty());
}

void CDlgSelectWeb::OnNewWeb()
{
    CDlgNewWebName prompt(this);
    prompt.m_webs = m_webs;
    if (prompt.DoModal() != IDOK)
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool created = m_web.CreateWeb(m_server, prompt.m_strEdit);
    QApplication::restoreOverrideCursor();
    if (!created) {
        // A log-on the user cancelled also ends here, and needs no message.
        if (!m_web.LogOnCancelled())
            Messages::boxText(m_web.LastError(), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    m_list->setCurrentItem(addSorted(m_list, prompt.m_strEdit));
    m_selectedWeb = prompt.m_strEdit;
}
