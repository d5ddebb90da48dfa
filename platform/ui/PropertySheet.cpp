/*
 * Runs a tabbed dialog whose pages load their controls once and write their values back on OK, and
 * provides a number edit with arrows. InitPages() has to run before tab changes are checked; until
 * then the tab handler ignores them. From there m_current remembers the page last let in, so the
 * handler knows which page is being left after Qt has already switched. Pages can use
 * ExchangeInt() inside UpdateData() for both directions.
 */
#include "platform/ui/PropertySheet.h"

#include "platform/MessageService.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

PropertyPage::PropertyPage(const QString& title, QWidget* parent) : QWidget(parent), m_title(title) {}

// Loading writes the value as it is, without a range check. Saving changes `value` only when the
// text passes both checks; otherwise it stays as it was and the text is selected for retyping.
bool PropertyPage::ExchangeInt(QLineEdit* edit, int& value, bool save, int min, int max)
{
    if (!save) {
        edit->setText(QString::number(value));
        return true;
    }
    bool ok = false;
    const int v = edit->text().trimmed().toInt(&ok);
    if (!ok) {
        Messages::boxText(QStringLiteral("Please enter an integer."), MB_OK | MB_ICONEXCLAMATION);
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    if (v < min || v > max) {
        Messages::boxText(QStringLiteral("Please enter an integer between %1 and %2.").arg(min).arg(max),
                          MB_OK | MB_ICONEXCLAMATION);
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    value = v;
    return true;
}

PropertySheet::PropertySheet(const QString& caption, QWidget* parent, int startPage)
    : QDialog(parent), m_tabs(new QTabWidget(this)), m_startPage(startPage)
{
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    // OK, Cancel and Help; the sheets have no Apply.
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    buttons->button(QDialogButtonBox::Help)->setText(tr("&Help"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &PropertySheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &PropertySheet::reject);
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        // Adding the first tab already emits this signal, before the pages are filled, hence the
        // second test.
        if (m_reverting || !m_initialised)
            return;
        PropertyPage* leaving = m_pages.value(m_current);
        if (leaving && index != m_current && !leaving->OnKillActive()) {
            // The tab has already changed, so a refusal has to switch back. Going from page 0 to 2
            // and being refused sets index 0 again, which fires this handler once more; the flag
            // makes that call return without asking the page twice.
            m_reverting = true;
            m_tabs->setCurrentIndex(m_current);
            m_reverting = false;
            return;
        }
        m_current = index;
    });
}

void PropertySheet::AddPage(PropertyPage* page)
{
    m_pages.append(page);
    m_tabs->addTab(page, page->title());
}

PropertyPage* PropertySheet::GetActivePage() const { return m_pages.value(m_tabs->currentIndex()); }

void PropertySheet::SetActivePage(int index) { m_tabs->setCurrentIndex(index); }

// Later calls do nothing, so values the user has typed are not loaded over. Each page's controls
// are filled before its OnInitDialog() runs, which can therefore rely on them.
void PropertySheet::InitPages()
{
    if (m_initialised)
        return;
    m_initialised = true;
    for (PropertyPage* p : m_pages) {
        p->UpdateData(false);
        p->OnInitDialog();
    }
    // m_current is still -1 here, so the tab handler finds no page to ask. It is set explicitly
    // below because no signal comes when the start page is already in front.
    SetActivePage(m_startPage);
    m_current = m_tabs->currentIndex();
}

void PropertySheet::accept()
{
    // If OK comes before the pages were filled, they are filled now; otherwise UpdateData(true)
    // would read empty controls back into the values.
    InitPages();
    if (PropertyPage* active = GetActivePage(); active && !active->OnKillActive())
        return;
    for (int i = 0; i < m_pages.size(); ++i) {
        // Pages are saved in order up to the first refusal, so those before it have already taken
        // their values back while the sheet stays open.
        if (!m_pages[i]->UpdateData(true)) {
            SetActivePage(i);
            return;
        }
    }
    QDialog::accept();
}

UpDownEdit::UpDownEdit(QWidget* parent) : QWidget(parent), m_edit(new QLineEdit(this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_edit);
    auto* arrows = new QVBoxLayout;
    arrows->setSpacing(0);
    auto* up = new QToolButton(this);
    auto* down = new QToolButton(this);
    up->setArrowType(Qt::UpArrow);
    down->setArrowType(Qt::DownArrow);
    for (QToolButton* b : {up, down}) {
        b->setFixedSize(16, 11);
        arrows->addWidget(b);
    }
    layout->addLayout(arrows);
    connect(up, &QToolButton::clicked, this, [this] { step(1); });
    connect(down, &QToolButton::clicked, this, [this] { step(-1); });
}

void UpDownEdit::setRange(int min, int max)
{
    m_min = min;
    m_max = max;
}

// Text that is not an integer counts as the minimum before the step is added. With the range 0 to
// 100, "abc" stepped up gives 1, 100 stepped up stays 100, and a typed 250 stepped down gives 100.
// `m_min` must not exceed `m_max`.
void UpDownEdit::step(int delta)
{
    bool ok = false;
    int v = m_edit->text().trimmed().toInt(&ok);
    if (!ok)
        v = m_min;
    m_edit->setText(QString::number(qBound(m_min, v + delta, m_max)));
}
