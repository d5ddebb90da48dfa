/*
 * Runs one distribution inside a modal dialog. Run() shows the window, showEvent prepares the run
 * and queues OnRun, and OnRun calls m_run.Run(), which reports back through the
 * DistributionProgress methods. SetStatus, StepIt and IsCancelled process pending events, which is
 * how a click on Cancel gets through while the run is working. reject() then sets m_cancelled,
 * IsCancelled passes it on to the run, and OnRun closes the dialog once the run has returned.
 */
#include "publishing/ui/CDlgDistributeStatus.h"

#include "platform/KesString.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"
#include "platform/ui/KesModal.h"
#include "publishing/PublishingStrings.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

// m_run receives the dialog as its progress sink before any widget exists, so the callbacks can be
// used only once this body has made the label and the bar.
CDlgDistributeStatus::CDlgDistributeStatus(const DistributionJob& job, const QString& projectPath,
                                           const CServerList& servers, QWidget* parent)
    : QDialog(parent), m_run(job, projectPath, servers, *this), m_projectPath(projectPath)
{
    PublishingStrings::load();
    setWindowTitle(QStringLiteral("Copy Project Status"));
    setObjectName(QStringLiteral("dialog186"));
    m_status = new QLabel(QStringLiteral("Status"), this);
    m_status->setObjectName(QStringLiteral("control1056"));
    m_status->setMinimumWidth(360);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("control1053"));
    m_progress->setTextVisible(false);
    m_progress->setVisible(false);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("control2"));
    m_cancel->setEnabled(false);
    connect(m_cancel, &QPushButton::clicked, this, &CDlgDistributeStatus::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    layout->addLayout(buttons);
}

CDlgDistributeStatus::~CDlgDistributeStatus() = default;

void CDlgDistributeStatus::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A window that is hidden and shown again gets another show event, but the run must be
    // prepared and started only once.
    if (m_started)
        return;
    m_started = true;
    OnInitDialog();
    // The run starts once the window is up, so that its progress shows.
    QTimer::singleShot(0, this, &CDlgDistributeStatus::OnRun);
}

void CDlgDistributeStatus::OnInitDialog() { m_run.Prepare(); }

void CDlgDistributeStatus::OnRun()
{
    if (m_running)
        return;
    m_running = true;
    m_cancel->setEnabled(true);
    m_progress->setVisible(true);
    m_run.Run();
    m_running = false;
    const DistributionSummary& summary = m_run.Summary();
    if (!m_cancelled && !summary.succeeded() && !summary.reasonShown)
        Messages::boxText(QStringLiteral("The distribution did not complete: %1.").arg(summary.text()),
                          MB_OK | MB_ICONEXCLAMATION);
    // The base class's reject() is called because the override returns at once when m_cancelled is
    // set, which would leave the dialog open. A failed run also ends in accept(), so success must
    // be read from Summary().
    if (m_cancelled)
        QDialog::reject();
    else
        accept();
}

void CDlgDistributeStatus::reject()
{
    if (m_cancelled)
        return;
    if (Messages::box(PublishingStrings::IDS_CONFIRM_CANCEL_DISTRIBUTION, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    m_cancelled = true;
    // A run in progress notices the flag at its next step and ends the dialog itself.
    if (!m_running)
        QDialog::reject();
}

void CDlgDistributeStatus::SetTitle(const QString& title) { setWindowTitle(title); }

void CDlgDistributeStatus::SetStatus(const QString& text)
{
    m_status->setText(text);
    QApplication::processEvents();
}

void CDlgDistributeStatus::SetRange(int steps)
{
    // A range of 0 to 0 would turn the bar into a busy indicator, so a run with no steps still
    // gets a maximum of 1.
    m_progress->setRange(0, std::max(1, steps));
    m_progress->setValue(0);
}

void CDlgDistributeStatus::StepIt()
{
    m_progress->setValue(std::min(m_progress->maximum(), m_progress->value() + 1));
    QApplication::processEvents();
}

bool CDlgDistributeStatus::IsCancelled()
{
    // Events come first so that a click still waiting in the queue counts in this very answer.
    QApplication::processEvents();
    return m_cancelled;
}

int CDlgDistributeStatus::Run()
{
    const int result = KesModal::run(*this);
    // With a project at /work/site/a.prj this removes /work/site/Filelist.lst, whatever the
    // result; if there is no such file, remove() just returns false.
    QFile::remove(KesString(QFileInfo(m_projectPath).absolutePath()).AppendFile(QStringLiteral("Filelist.lst")));
    return result;
}

CDlgAnimDistributeStatus::CDlgAnimDistributeStatus(const DistributionJob& job, const QString& animationPath,
                                                   const QString& className, const CServerList& servers, QWidget* parent)
    : CDlgDistributeStatus(job, animationPath, servers, parent)
{
    // Set before the dialog is shown, because Prepare() runs at the first show event.
    run().SetAnimation(className);
}

bool RunDistribution(const DistributionJob& job, const QString& projectPath, const CServerList& servers, QWidget* parent)
{
    CDlgDistributeStatus dialog(job, projectPath, servers, parent);
    dialog.Run();
    return dialog.Summary().succeeded();
}

bool RunAnimationDistribution(const DistributionJob& job, const QString& animationPath, const QString& className,
                              const CServerList& servers, QWidget* parent)
{
    CDlgAnimDistributeStatus dialog(job, animationPath, className, servers, parent);
    dialog.Run();
    return dialog.Summary().succeeded();
}
