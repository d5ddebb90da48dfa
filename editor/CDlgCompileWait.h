#pragma once

#include <QDialog>
#include <QList>

#include <memory>

class ProcessHandle;
class QProgressBar;

// Shown by Run while compile helpers are still working: polls them once a
// second, drops the finished ones and ends with OK when none is left.
// Cancel leaves the helpers running and the list as it is.
class CDlgCompileWait : public QDialog
{
public:
    using HelperList = QList<std::shared_ptr<ProcessHandle>>;
    static constexpr int kTimerId = 257;

    explicit CDlgCompileWait(HelperList& helpers, QWidget* parent = nullptr);
    ~CDlgCompileWait() override;

    int DoModal();
    void OnInitDialog();
    // One tick of the polling timer.
    void OnTick();

    QProgressBar* progress() const { return m_progress; }
    bool timerRunning() const { return m_timer != 0; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    HelperList& m_helpers;
    QProgressBar* m_progress;
    int m_timer = 0;
};
