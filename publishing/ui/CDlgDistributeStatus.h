#pragma once

#include "publishing/CDistributionRun.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;

// Dialog 186, "Copy Project Status": prepares and runs one distribution,
// showing its steps in a progress bar and a status line, with Cancel. The
// run starts once the dialog is shown and closes it when done; a run with
// failures says so before the dialog closes.
class CDlgDistributeStatus : public QDialog, public DistributionProgress
{
    Q_OBJECT
public:
    CDlgDistributeStatus(const DistributionJob& job, const QString& projectPath, const CServerList& servers,
                         QWidget* parent = nullptr);
    ~CDlgDistributeStatus() override;

    // Shows the dialog modally; afterwards deletes the project folder's
    // copy list. The caller reopens the project.
    int Run();
    const DistributionSummary& Summary() const { return m_run.Summary(); }
    CDistributionRun& run() { return m_run; }

    // DistributionProgress
    void SetTitle(const QString& title) override;
    void SetStatus(const QString& text) override;
    void SetRange(int steps) override;
    void StepIt() override;
    bool IsCancelled() override;

    // Handlers, public so that tests drive the dialog as its buttons do.
    void OnInitDialog();
    void OnRun();
    void reject() override; // Cancel and Escape: asks first

    QProgressBar* progressBar() const { return m_progress; }
    QLabel* statusLabel() const { return m_status; }
    QPushButton* cancelButton() const { return m_cancel; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    CDistributionRun m_run;
    QString m_projectPath;
    QProgressBar* m_progress = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_started = false;
    bool m_cancelled = false;
    bool m_running = false;
};

// The animator's variant: publishes one animation (see
// CDistributionRun::SetAnimation); the animation stays open.
class CDlgAnimDistributeStatus : public CDlgDistributeStatus
{
    Q_OBJECT
public:
    CDlgAnimDistributeStatus(const DistributionJob& job, const QString& animationPath, const QString& className,
                             const CServerList& servers, QWidget* parent = nullptr);
};

// What the programs call to distribute: shows the status dialog over the
// run and reports a run that did not succeed. False when it did not.
bool RunDistribution(const DistributionJob& job, const QString& projectPath, const CServerList& servers,
                     QWidget* parent);
bool RunAnimationDistribution(const DistributionJob& job, const QString& animationPath, const QString& className,
                              const CServerList& servers, QWidget* parent);
