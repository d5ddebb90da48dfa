#pragma once

#include "AnimatorFixture.h"
#include "animation/CEffect.h"
#include "animator/AnimatorProgram.h"
#include "animation/CTimelineRow.h"
#include "animator/CFlatToolBar.h"
#include "animator/CViewTimeLine.h"
#include "animator/CWndFrameRuler.h"
#include "animator/CWndRowTree.h"
#include "animator/CWndScore.h"
#include "animator/CWndScoreNav.h"
#include "animator/CWndTimeLine.h"
#include "animoutput/CAnimationText.h"
#include "animoutput/CAnimationTextFileIO.h"
#include "platform/ui/KesSpeedMenu.h"

#include <QMenu>
#include <QScrollBar>
#include <QSplitter>
#include <QTest>

// The animator started as main() starts it (the program's own installation,
// so animations are read as their text file), opening a score fixture; the
// score's windows are reached through the real main frame.
class ScoreTest : public AnimatorTest
{
protected:
    void SetUp() override
    {
        AnimatorTest::SetUp();
        AnimatorProgram::Install();
        // A menu that pops up is dismissed, as a user pressing Escape would.
        KesSpeedMenu::SetRunner([this](QMenu& menu, const QPoint&) -> QAction* {
            menusShown << menu.title();
            return nullptr;
        });
    }
    void TearDown() override
    {
        KesSpeedMenu::SetRunner({});
        AnimatorProgram::Uninstall();
        AnimatorTest::TearDown();
    }
    void open(const QString& fixture = QStringLiteral("score.pva"), QSize size = QSize(900, 600))
    {
        const QString path = TestEnv::scratchDir() + "/" + fixture;
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(TestEnv::sourceDir() + "/animator/tests/data/" + fixture, path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        start({path});
        ASSERT_TRUE(doc().IsOpen()) << messages.texts().join("|").toStdString();
        frame().resize(size);
        frame().show();
        frame().splitter()->setSizes({80, size.height() - 80});
        settle();
    }
    static void settle() { QCoreApplication::processEvents(); }
    CViewTimeLine& view() { return *frame().timelineView(); }
    CWndScore& score() { return *view().GetScore(); }
    CWndFrameRuler& ruler() { return *view().GetRuler(); }
    CWndRowTree& tree() { return *view().GetRowTree(); }
    CWndTimeLine& timeLineWnd() { return *view().GetTimeLineWnd(); }
    void expandAll()
    {
        QAction* expand = view().GetNavigator()->buttonBar()->actions().first();
        expand->trigger();
        settle();
    }
    // The animation's .pva file as the file layer writes it now.
    QString text()
    {
        const QString path = TestEnv::scratchDir() + "/written.pva";
        CAnimationTextFileIO io;
        EXPECT_TRUE(io.WriteAnimation(doc(), path));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QString::fromUtf8(f.readAll());
    }
    // Window x of a frame's left edge, right edge, or middle.
    int left(int frame) const { return (frame - 1 - m_view->GetFrameOffset()) * 8; }
    int right(int frame) const { return (frame - m_view->GetFrameOffset()) * 8; }
    int middle(int frame) const { return left(frame) + 4; }
    int rowY(int row) const { return (row - m_view->GetFirstRow()) * 19 + 9; }
    void bind() { m_view = &view(); }

    // A pointer move with no button held: QTest moves the real cursor, which
    // reports nothing when it is already there, so it goes one pixel aside first.
    static void hover(QWidget& w, QPoint at)
    {
        QTest::mouseMove(&w, at + QPoint(1, 0));
        QTest::mouseMove(&w, at);
    }
    void drag(QWidget& w, QPoint from, QPoint to, Qt::MouseButton release = Qt::LeftButton)
    {
        hover(w, from);
        QTest::mousePress(&w, Qt::LeftButton, {}, from);
        QTest::mouseMove(&w, QPoint((from.x() + to.x()) / 2, to.y()));
        QTest::mouseMove(&w, to);
        if (release == Qt::RightButton) {
            QTest::mousePress(&w, Qt::RightButton, {}, to);
            QTest::mouseRelease(&w, Qt::RightButton, {}, to);
        }
        QTest::mouseRelease(&w, Qt::LeftButton, {}, to);
        settle();
    }
    QString rowRange(int row)
    {
        const CTimelineRow* r = view().GetRow(row);
        return r ? QStringLiteral("%1 %2..%3").arg(r->GetLabel()).arg(r->GetStartFrame()).arg(r->GetEndFrame())
                 : QStringLiteral("none");
    }
    bool undo() { return frame().router()->execute(ID_EDIT_UNDO); }

    CViewTimeLine* m_view = nullptr;
    QStringList menusShown;
};
