/*
 * Holds the user in a modal box until the compile helpers have ended or Cancel is pressed. DoModal
 * starts a one-second timer through OnInitDialog, and timerEvent passes its ticks to OnTick, which
 * moves the bar, prunes the list and accepts once it is empty. The list belongs to the caller and
 * is held by reference, so it must outlive the dialog and is changed in place.
 */
#include "editor/CDlgCompileWait.h"

#include "editor/EditorModal.h"
#include "platform/MessageService.h"
#include "platform/ProcessLauncher.h"

#include <QApplication>

#include <algorithm>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QStyle>
#include <QTimerEvent>
#include <QVBoxLayout>

CDlgCompileWait::CDlgCompileWait(HelperList& helpers, QWidget* parent) : QDialog(parent), m_helpers(helpers)
{
    setWindowTitle(QStringLiteral("Pivra"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    row->addWidget(icon, 0, Qt::AlignTop);
    auto* text = new QLabel(QStringLiteral("Please wait while Pivra finishes compiling your animation files. Click cancel to "
                                           "continue editing, or wait to preview your project."),
                            this);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    layout->addLayout(row);
    m_progress = new QProgressBar(this);
    m_progress->setTextVisible(false);
    layout->addWidget(m_progress);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

CDlgCompileWait::~CDlgCompileWait()
{
    // Covers a dialog set up by OnInitDialog without DoModal; after DoModal the id is already 0.
    if (m_timer)
        killTimer(m_timer);
}

int CDlgCompileWait::DoModal()
{
    OnInitDialog();
    const int result = EditorModal::run(*this);
    if (m_timer) {
        killTimer(m_timer);
        m_timer = 0;
    }
    return result == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDlgCompileWait::OnInitDialog()
{
    // The bar shows activity, not real progress: it fills in 30 ticks, and the next tick takes it
    // from 30 back to 0.
    m_progress->setRange(0, 30);
    m_progress->setValue(0);
    // Keeps a repeated call from starting a second timer, whose predecessor's id would be lost.
    if (!m_timer)
        m_timer = startTimer(1000);
}

void CDlgCompileWait::OnTick()
{
    // The bar goes round again once it is full.
    m_progress->setValue(m_progress->value() >= m_progress->maximum() ? m_progress->minimum() : m_progress->value() + 1);
    // Null handles count as finished, otherwise one of them would keep the list from ever becoming
    // empty.
    m_helpers.erase(std::remove_if(m_helpers.begin(), m_helpers.end(),
                                   [](const std::shared_ptr<ProcessHandle>& p) { return !p || !p->isRunning(); }),
                    m_helpers.end());
    // Emptiness is checked only on a tick, so even a list that is empty from the start keeps the
    // box open for about a second.
    if (m_helpers.isEmpty())
        accept();
}

void CDlgCompileWait::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer)
        OnTick();
    else
        QDialog::timerEvent(event);
}
