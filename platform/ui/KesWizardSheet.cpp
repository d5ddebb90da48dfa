/*
 * Shows one page at a time beside its picture and lets the pages steer the Back, Next and Finish
 * buttons. A press asks the active page's hook for a target, go() resolves that to an index and
 * asks the page whether it may be left, and SetActivePage then switches. The history of pages left
 * by going forward lets Back retrace jumps. Pages are added before the sheet is shown, as the
 * first showing activates page 0.
 */
#include "platform/ui/KesWizardSheet.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

KesWizardPage::KesWizardPage(int dialogId, const QString& caption, QWidget* parent)
    : QWidget(parent), m_dialogId(dialogId), m_caption(caption)
{
}

KesWizardSheet::KesWizardSheet(const QString& caption, QWidget* parent) : QDialog(parent), m_caption(caption)
{
    setWindowTitle(caption);
    auto* top = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    m_pictureLabel = new QLabel(this);
    m_pictureLabel->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    body->addWidget(m_pictureLabel, 0, Qt::AlignTop);
    m_stack = new QStackedWidget(this);
    body->addWidget(m_stack, 1);
    top->addLayout(body, 1);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    top->addWidget(line);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_back = new QPushButton(tr("< &Back"), this);
    m_next = new QPushButton(tr("&Next >"), this);
    m_finish = new QPushButton(tr("Finish"), this);
    m_cancel = new QPushButton(tr("Cancel"), this);
    // Without auto-default, a focused button does not take over Enter; the default stays the one
    // SetWizardButtons chose.
    for (QPushButton* b : {m_back, m_next, m_finish, m_cancel}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    top->addLayout(buttons);
    connect(m_back, &QPushButton::clicked, this, [this] { PressBack(); });
    connect(m_next, &QPushButton::clicked, this, [this] { PressNext(); });
    connect(m_finish, &QPushButton::clicked, this, [this] { PressFinish(); });
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    SetWizardButtons(m_buttons);
}

// The stack widget becomes the page's parent and so deletes it. The order of calls is the order
// Next follows by default.
void KesWizardSheet::AddPage(KesWizardPage* page)
{
    page->m_sheet = this;
    m_pages.append(page);
    m_stack->addWidget(page);
}

int KesWizardSheet::indexOfDialogId(int dialogId) const
{
    for (int i = 0; i < m_pages.size(); ++i)
        if (m_pages[i]->dialogId() == dialogId)
            return i;
    return -1;
}

void KesWizardSheet::showEvent(QShowEvent* e)
{
    // Later showings keep the page that was active.
    if (m_active < 0 && !m_pages.isEmpty())
        SetActivePage(0);
    QDialog::showEvent(e);
}

void KesWizardSheet::SetActivePage(int index)
{
    KesWizardPage* page = m_pages.value(index);
    if (!page)
        return;
    m_active = index;
    if (!page->m_initialised) {
        // Set before the call, so a page that activates itself from OnInitDialog is not
        // initialised twice.
        page->m_initialised = true;
        page->OnInitDialog();
    }
    m_stack->setCurrentWidget(page);
    m_pictureLabel->setPixmap(page->picture().isNull() ? QPixmap() : QPixmap::fromImage(page->picture()));
    setWindowTitle(page->caption().isEmpty() ? m_caption : page->caption());
    // Called last, so what the page sets here, such as buttons or title, is not overwritten by the
    // steps above.
    page->OnSetActive();
}

void KesWizardSheet::SetWizardButtons(int buttons)
{
    m_buttons = buttons;
    m_back->setEnabled(buttons & PSWIZB_BACK);
    // Either flag puts Finish in place of Next; with PSWIZB_DISABLEDFINISH alone it is shown
    // greyed.
    const bool finish = buttons & (PSWIZB_FINISH | PSWIZB_DISABLEDFINISH);
    // Finish stands where Next stood.
    m_next->setVisible(!finish);
    m_next->setEnabled(buttons & PSWIZB_NEXT);
    m_finish->setVisible(finish);
    m_finish->setEnabled(buttons & PSWIZB_FINISH);
    (finish ? m_finish : m_next)->setDefault(true);
}

// A negative target stays on the page, 0 means the neighbouring or previously visited page, and a
// positive one is a dialog id. After a jump from page 0 to page 3, Back with target 0 returns to
// page 0, not page 2.
void KesWizardSheet::go(int target, bool forward)
{
    KesWizardPage* page = GetActivePage();
    if (!page || target < 0)
        return;
    int index;
    if (target == 0) {
        if (forward)
            index = m_active + 1;
        else
            index = m_history.isEmpty() ? m_active - 1 : m_history.last();
    } else {
        index = indexOfDialogId(target);
    }
    // The page is asked to let go only once the target is known to exist; an unknown id gives -1
    // and nothing changes.
    if (index < 0 || index >= m_pages.size() || !page->OnKillActive())
        return;
    if (forward)
        m_history.append(m_active);
    else if (!m_history.isEmpty())
        m_history.removeLast();
    SetActivePage(index);
}

void KesWizardSheet::PressBack()
{
    if (KesWizardPage* page = GetActivePage(); page && m_back->isEnabled())
        go(page->OnWizardBack(), false);
}

void KesWizardSheet::PressNext()
{
    // isVisibleTo tests the button's own visibility within the sheet, so a press from code also
    // works while the sheet itself is not on screen.
    if (KesWizardPage* page = GetActivePage(); page && m_next->isEnabled() && m_next->isVisibleTo(this))
        go(page->OnWizardNext(), true);
}

void KesWizardSheet::PressFinish()
{
    KesWizardPage* page = GetActivePage();
    // The page can refuse by returning false. The result ID_WIZFINISH tells the caller this was
    // Finish, where Cancel ends with Rejected.
    if (page && m_finish->isEnabled() && m_finish->isVisibleTo(this) && page->OnWizardFinish())
        done(ID_WIZFINISH);
}
