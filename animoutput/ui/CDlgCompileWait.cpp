/*
 * Builds a small progress window and steps its bar from a one-second timer. Create makes it,
 * places it and lets it paint before returning; the constructor has by then run OnInitDialog,
 * which takes the bar's length in seconds from the profile and starts the timer. Later ticks come
 * through timerEvent to OnTimer, so the bar moves only while the event loop gets to run.
 */
#include "animoutput/ui/CDlgCompileWait.h"

#include "animator/AnimatorProfile.h"
#include "platform/Profile.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QStyle>
#include <QTimerEvent>
#include <QVBoxLayout>

namespace AnimOutputUi {

CDlgCompileWait::CDlgCompileWait(QWidget* owner) : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Pivra Animator"));
    setWindowIcon(QApplication::windowIcon());
    setModal(false);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setPixmap(windowIcon().isNull()
                        ? QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32)
                        : windowIcon().pixmap(32, 32));
    row->addWidget(icon, 0, Qt::AlignTop);
    m_text = new QLabel(QStringLiteral("Please wait while Pivra Animator compiles your Java files."), this);
    m_text->setWordWrap(true);
    row->addWidget(m_text, 1);
    layout->addLayout(row);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QString::number(kProgressId));
    m_progress->setTextVisible(false);
    layout->addWidget(m_progress);
    // Must come after m_progress is created, because it sets that bar's range.
    OnInitDialog();
}

CDlgCompileWait::~CDlgCompileWait()
{
    // The time this build took is stored by the compile driver, which
    // measures the same span.
    if (m_timer)
        killTimer(m_timer);
}

std::unique_ptr<QObject> CDlgCompileWait::Create()
{
    QWidget* owner = QApplication::activeWindow();
    auto dlg = std::make_unique<CDlgCompileWait>(owner);
    dlg->adjustSize();
    const QRect over = owner ? owner->frameGeometry()
                             : (QApplication::primaryScreen() ? QApplication::primaryScreen()->availableGeometry() : QRect());
    // With neither an active window nor a screen the rectangle is invalid, and the window stays
    // where Qt puts it.
    if (over.isValid())
        dlg->move(over.center() - dlg->rect().center());
    dlg->show();
    dlg->raise();
    // Painted before the compiler takes the time.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    return dlg;
}

void CDlgCompileWait::OnInitDialog()
{
    const Profile profile(QString::fromLatin1(AnimatorProfile::kBaseKey));
    const int seconds = profile.GetProfileInt(QStringLiteral("Application"), QStringLiteral("Compile Time"), 30);
    // A stored time of zero or less gives the range 0 to 0, which Qt draws as a busy bar; OnTimer
    // then leaves the value alone.
    m_progress->setRange(0, std::max(0, seconds));
    m_progress->setValue(0);
    if (!m_timer)
        m_timer = startTimer(1000);
}

void CDlgCompileWait::OnTimer()
{
    // A build slower than the last one leaves the bar full.
    if (m_progress->value() < m_progress->maximum())
        m_progress->setValue(m_progress->value() + 1);
}

void CDlgCompileWait::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == m_timer)
        OnTimer();
    else
        QDialog::timerEvent(event);
}

} // namespace AnimOutputUi
