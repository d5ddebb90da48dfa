/*
 * Checks what the animator tells the editor that started it. EditorStandIn plays the editor: its
 * number goes to the animator in -W, and it keeps the records it receives, their senders and the
 * requests to come to the front. Records are compared with the bytes notice() builds, kind 1 for
 * an open, 2 for a save and 3 for a close. They arrive through the event loop, so the tests pump
 * events before counting them. The last test goes the other way and asks the animator's own window
 * to show itself.
 */
#include "AnimatorFixture.h"

namespace {

QByteArray notice(int kind, quint32 window, const char* name, int width, int height)
{
    // Four fixed bytes, then the fields as text with single spaces between: notice(1, 7, "Banner",
    // 640, 480) ends in "1 7 Banner 640 480".
    return QByteArray("\xCC\xBB\xFF\xAA", 4) + QByteArray::number(kind) + ' ' + QByteArray::number(window) + ' '
           + name + ' ' + QByteArray::number(width) + ' ' + QByteArray::number(height);
}

}

TEST_F(AnimatorTest, LinkedAnimatorReportsOpenSaveAndCloseToTheEditor)
{
    EditorStandIn editor;
    const QString site = TestEnv::scratchDir() + "/Linked";
    QDir().mkpath(site);
    CAnimatorApp& app = start({"-w640", "-h480", "-W" + QString::number(editor.number()), "-NBanner", "-D" + site});
    const quint32 own = app.MainWindowHandle();
    ASSERT_NE(own, 0u);

    ASSERT_TRUE(pumpUntil([&] { return editor.records.size() == 1; }));
    EXPECT_EQ(editor.records.at(0), notice(1, own, "Banner", 640, 480));
    EXPECT_EQ(editor.senders.at(0), own);

    // Save and Return: the file is written, the editor comes to the front and
    // hears of the save, and the animator closes, which it reports last.
    ASSERT_TRUE(query(ID_FILE_SAVE).enabled());
    ASSERT_TRUE(frame().router()->execute(ID_FILE_SAVE));
    // The path is put together from -D and -N, as no file was named on the command line.
    EXPECT_EQ(m_io->written, QStringList{site + "/Banner.pva"});
    ASSERT_TRUE(pumpUntil([&] { return editor.records.size() == 3; }));
    EXPECT_EQ(editor.raises, 1);
    EXPECT_EQ(editor.records.at(1), notice(2, own, "Banner", 640, 480));
    EXPECT_EQ(editor.records.at(2), notice(3, own, "Banner", 640, 480));
    EXPECT_FALSE(frame().isVisible());
    EXPECT_EQ(app.document(), nullptr);
}

TEST_F(AnimatorTest, FailedSaveTellsTheEditorNothingAndStaysOpen)
{
    EditorStandIn editor;
    CAnimatorApp& app = start({"-W" + QString::number(editor.number()), "-NBanner", "-D" + TestEnv::scratchDir()});
    ASSERT_TRUE(pumpUntil([&] { return editor.records.size() == 1; }));
    // Set only after the open was reported, so the failure hits the save alone and the count of
    // one stays the baseline.
    m_io->failWrites = true;
    frame().router()->execute(ID_FILE_SAVE);
    // That nothing arrives cannot be waited for as a condition, so events run for a fixed time in
    // which a wrong record could still come in.
    pumpFor(100);
    EXPECT_EQ(editor.records.size(), 1);
    EXPECT_EQ(editor.raises, 0);
    EXPECT_TRUE(frame().isVisible());
    EXPECT_EQ(messages.texts().size(), 1);
    EXPECT_NE(app.document(), nullptr);
}

TEST_F(AnimatorTest, WithoutTheEditorsEndpointNothingIsSent)
{
    quint32 gone = 0;
    {
        EditorStandIn editor;
        gone = editor.number();
    }
    CAnimatorApp& app = start({"-W" + QString::number(gone), "-NBanner", "-D" + TestEnv::scratchDir()});
    EXPECT_TRUE(app.linkedMode());
    // The link options alone decide the mode: the linked menu is shown though no editor can be
    // reached.
    EXPECT_EQ(frame().currentMenu(), 180);
    EXPECT_FALSE(app.NotifyEditor(1));
    CAnimatorApp& unlinked = *m_app;
    EXPECT_FALSE(unlinked.NotifyEditor(2));
}

TEST_F(AnimatorTest, OpenedLinkedFileReportsOpenWithTheEditorsSize)
{
    EditorStandIn editor;
    const QString file = animationFile("Logo.pva");
    CAnimatorApp& app = start({"-w300", "-h100", "-W" + QString::number(editor.number()), "-NLogo", file});
    ASSERT_TRUE(pumpUntil([&] { return editor.records.size() == 1; }));
    // The size from -w and -h goes into the record even though an existing file was opened.
    EXPECT_EQ(editor.records.at(0), notice(1, app.MainWindowHandle(), "Logo", 300, 100));
}

TEST_F(AnimatorTest, RaiseRequestShowsTheAnimatorsWindow)
{
    CAnimatorApp& app = start({});
    frame().hide();
    ASSERT_TRUE(ProgramEndpoint::requestRaise(app.MainWindowHandle()));
    // The request comes in through the event loop, so the window shows only once events have been
    // processed.
    EXPECT_TRUE(pumpUntil([&] { return frame().isVisible(); }));
}
