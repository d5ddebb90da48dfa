/*
 * Ties a modeless progress window to a running export through the shared ExportParams.
 * Construction stores a static callback and the window's own address there, the export calls back
 * with a position, and the destructor takes both out again. Cancel travels the other way, as the
 * abort flag in the same parameters, so these must outlive the window.
 */
#include "animoutput/ui/CDlgExportProgress.h"

#include "animation/CAnimationTimeline.h"
#include "animoutput/ExportParams.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

CDlgExportProgress::CDlgExportProgress(ExportParams& params, CAnimationTimeline& timeline, QWidget* parent)
    : QDialog(parent), m_params(params), m_timeline(timeline), m_progress(new QProgressBar(this))
{
    setWindowTitle(QStringLiteral("Pivra Animator"));
    setModal(false);
    auto* icon = new QLabel(this);
    icon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    auto* text = new QLabel(QStringLiteral("Please wait while Pivra Animator exports your animation."), this);
    auto* top = new QHBoxLayout;
    top->addWidget(icon);
    top->addWidget(text, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgExportProgress::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_progress);
    layout->addWidget(buttons);
    OnInitDialog();
}

CDlgExportProgress::~CDlgExportProgress()
{
    // The export must not call into a window that is gone.
    if (m_params.progressUserData == this) {
        m_params.progress = nullptr;
        m_params.progressUserData = nullptr;
    }
}

void CDlgExportProgress::OnInitDialog()
{
    // Both ends count, so frames 5 to 7 give 7 - 5 + 1 = 3 steps; a reversed range gives 0, not a
    // negative maximum.
    const int frames = std::max(0, m_params.lastFrame - m_params.firstFrame + 1);
    m_progress->setRange(0, frames);
    m_progress->setValue(0);
    m_params.progress = &CDlgExportProgress::stepCallback;
    m_params.progressUserData = this;
}

void CDlgExportProgress::stepCallback(int position, void* userData)
{
    // A static callback has no this, so the window comes back through userData.
    auto* self = static_cast<CDlgExportProgress*>(userData);
    // The frame about to be written is counted once it starts.
    self->m_progress->setValue(std::min(self->m_progress->maximum(), position));
}

void CDlgExportProgress::OnCancel()
{
    m_params.abort = true;
    // The call must be qualified: the reject override calls OnCancel, so going through it would
    // recurse without end.
    QDialog::reject();
}

// Escape and the close box also arrive here, so they abort the export just as the button does.
void CDlgExportProgress::reject() { OnCancel(); }
