#pragma once

#include <QDialog>

#include <memory>

class QLabel;
class QProgressBar;

namespace AnimOutputUi {

// Shown while the compiler builds the animation's applet: a bar that moves
// once a second over the time the last build took ("Compile Time"), so the
// user sees how far this one has come. Modeless; it lives for one build.
class CDlgCompileWait : public QDialog
{
public:
    static constexpr int kTimerId = 1000;
    static constexpr int kProgressId = 1098;

    explicit CDlgCompileWait(QWidget* owner = nullptr);
    ~CDlgCompileWait() override;

    // The window as the compile driver makes it: over the active window, shown.
    static std::unique_ptr<QObject> Create();

    void OnInitDialog();
    // One tick of the timer.
    void OnTimer();

    QProgressBar* progress() const { return m_progress; }
    QLabel* text() const { return m_text; }
    bool timerRunning() const { return m_timer != 0; }

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    QProgressBar* m_progress;
    QLabel* m_text;
    int m_timer = 0;
};

} // namespace AnimOutputUi
