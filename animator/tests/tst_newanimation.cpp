/*
 * Checks how the wizard for a new animation settles its folder and file name, in two layers. Most
 * tests drive CWizProjectPath without a window: Init sets a start folder and name, typed or
 * browsed changes follow, and CheckNext gives the verdict. Questions reach the fixture through
 * hooks, which reply from a prepared list and log each message number for the test to compare. The
 * last two tests cover how a long path is shortened for display, first as plain text and then as
 * pixels in a shown sheet.
 */
#include "animator/AnimatorStrings.h"
#include "animator/CPshNewProject.h"
#include "animator/CWizProjectPath.h"
#include "platform/MessageService.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFontMetrics>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>

#include <unistd.h>

namespace {

class WizardPath : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { AnimatorStrings::Load(); }
    void SetUp() override { base = TestEnv::scratchDir() + "/x/Anim"; }
    // Types the name one letter at a time, as the name box reports it.
    void type(CWizProjectPath& p, const QString& text)
    {
        // Typing goes on from the name already held: after "Logo", typing "2" reports "Logo2". A
        // test that wants a fresh name must empty it first.
        QString typed = p.name;
        for (QChar c : text)
            EXPECT_EQ(p.NameChanged(typed += c), 0) << typed.toStdString();
    }
    // The hooks write into this fixture, so they must not outlive it. Each call starts a new
    // answer list, while asked and cleared add up until a test clears them.
    CWizProjectPath::NextHooks hooks(QList<int> answers = {})
    {
        CWizProjectPath::NextHooks h;
        // Needs mutable because each question takes one answer off the lambda's own copy. With the
        // list used up, the reply is IDOK.
        h.ask = [this, answers](int id, unsigned) mutable {
            asked << id;
            return answers.isEmpty() ? int(IDOK) : answers.takeFirst();
        };
        h.clearCurrentModified = [this] { ++cleared; };
        return h;
    }
    QString base;
    QList<int> asked;
    int cleared = 0;
};

}

TEST_F(WizardPath, TheFolderFollowsTheNameAsItIsTyped)
{
    CWizProjectPath p;
    p.Init(base, "Untitled");
    EXPECT_EQ(p.directory, base + "/Untitled/");
    EXPECT_EQ(p.fileText, base + "/Untitled/Untitled.pva");
    p.NameChanged("");
    type(p, "Logo");
    EXPECT_EQ(p.directory, base + "/Logo/");
    EXPECT_EQ(p.fileText, base + "/Logo/Logo.pva");

    // A folder chosen by browsing gets the name below it, and still follows it.
    p.Browse(TestEnv::scratchDir() + "/F");
    EXPECT_EQ(p.directory, TestEnv::scratchDir() + "/F/Logo/");
    type(p, "2");
    EXPECT_EQ(p.fileText, TestEnv::scratchDir() + "/F/Logo2/Logo2.pva");

    // A typed folder may use "\" and "..".
    EXPECT_TRUE(p.DirectoryChanged(TestEnv::scratchDir().replace('/', '\\') + "\\y\\..\\z\\"));
    // A typed folder is taken as it stands, without the name added below it: the file is
    // z/Logo2.pva, not z/Logo2/Logo2.pva.
    EXPECT_EQ(p.fileText, TestEnv::scratchDir() + "/z/Logo2.pva");
    EXPECT_TRUE(p.DirectoryChanged(" "));
    EXPECT_EQ(p.directory, QString("/")) << "a blank folder is the root";
    EXPECT_TRUE(p.DirectoryChanged("relative/folder")) << "kept as typed, with the old file";
    EXPECT_EQ(p.fileText, QString("/Logo2.pva"));
}

struct NameCase {
    const char* label;
    QString name;
    // Both numbers are message ids as returned by NameChanged and CheckNext, with 0 meaning no
    // objection.
    int whileTyping; // 0: taken
    int onNext;
};

// WizardPath already derives from Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class WizardNames : public WizardPath, public ::testing::WithParamInterface<NameCase> {};

TEST_P(WizardNames, AreCheckedWhileTypingAndOnNext)
{
    const NameCase& c = GetParam();
    CWizProjectPath p;
    p.Init(base, "Untitled");
    EXPECT_EQ(p.NameChanged(c.name), c.whileTyping);
    if (c.whileTyping) {
        EXPECT_EQ(p.name, QString("Untitled")) << "a refused name is put back";
    }
    // Set directly, because NameChanged has just put a refused name back and CheckNext would
    // otherwise see "Untitled".
    p.name = c.name;
    EXPECT_EQ(p.CheckNext(hooks()), c.onNext);
}

// The empty name is the one case where the two answers differ: the box may be cleared while
// typing, but Next refuses it with 606. The labels become part of the test names, so they must be
// unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, WizardNames,
    ::testing::Values(NameCase{"Plain", "Logo", 0, 0}, NameCase{"Empty", "", 0, 606},
                      NameCase{"Slash", "a/b", 606, 606}, NameCase{"Climbs", "a..b", 606, 606},
                      NameCase{"OnlyBackslash", "\\", 606, 606}, NameCase{"Dots", "..", 606, 606},
                      NameCase{"BadChar", "a*b", 606, 606}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(WizardPath, TheFolderTestLeavesNoFolderBehind)
{
    const QString deep = TestEnv::scratchDir() + "/probe/a/b/c";
    EXPECT_TRUE(CWizProjectPath::CanCreateFolder(deep));
    EXPECT_FALSE(QDir(TestEnv::scratchDir() + "/probe").exists()) << "every folder made for the test goes again";

    QFile blocker(TestEnv::scratchDir() + "/blocker");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    CWizProjectPath p;
    p.Init(TestEnv::scratchDir() + "/blocker", "Logo");
    EXPECT_EQ(p.CheckNext(hooks()), 610) << "a file stands where a folder should be";
    EXPECT_EQ(asked, QList<int>{610});
}

TEST_F(WizardPath, AnExistingFileIsReplacedOnlyAfterAsking)
{
    CWizProjectPath p;
    p.Init(TestEnv::scratchDir() + "/exists", "Logo");
    QDir().mkpath(p.directory);
    QFile f(p.fileText);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Declining the question gives -1, which sets it apart from 0 for going on and from the
    // message ids.
    EXPECT_EQ(p.CheckNext(hooks({IDNO})), -1);
    EXPECT_EQ(p.CheckNext(hooks({IDYES})), 0);
    EXPECT_EQ(asked, QList<int>({607, 607}));
    EXPECT_EQ(cleared, 0) << "not the open animation's file";

    // The open animation's own file: Yes means closing it need not ask to save.
    asked.clear();
    auto h = hooks({IDYES});
    // Only the file name ends up in capitals, as in exists/Logo/LOGO.PVA, so the match with the
    // open animation has to ignore its case.
    h.currentAnimation = QString(p.fileText).toUpper().replace(p.directory.toUpper(), p.directory);
    // With the file gone from disk, question 607 can only come from the match with the open
    // animation.
    QFile::remove(p.fileText);
    EXPECT_EQ(p.CheckNext(h), 0);
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(asked, QList<int>{607});
}

TEST_F(WizardPath, AFileThatCannotBeWrittenIsReported)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "running as root, every file can be written";
    CWizProjectPath p;
    p.Init(TestEnv::scratchDir() + "/locked", "Logo");
    QDir().mkpath(p.directory);
    QFile f(p.fileText);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // The folder stays writable, so the answer is 611 for the file and not 610 for the folder.
    // Question 607 is not put either.
    f.setPermissions(QFile::ReadOwner);
    EXPECT_EQ(p.CheckNext(hooks()), 611);
    EXPECT_EQ(asked, QList<int>{611});
}

TEST(WizardFileText, LongPathsLoseTheirFrontButKeepTheRoot)
{
    const QFontMetrics metrics(QApplication::font());
    const QString path = "/home/user/animations/a/very/long/folder/Logo/Logo.pva";
    EXPECT_EQ(CPpgWizNewProject1::FitPath(path, metrics, 10000), path) << "fits unchanged";
    // Widths are measured in the font under test, so the expectations do not depend on which font
    // is installed.
    const int width = metrics.horizontalAdvance("/...folder/Logo/Logo.pva");
    const QString fitted = CPpgWizNewProject1::FitPath(path, metrics, width);
    EXPECT_TRUE(fitted.startsWith("/...")) << fitted.toStdString();
    EXPECT_TRUE(fitted.endsWith("Logo/Logo.pva"));
    EXPECT_LE(metrics.horizontalAdvance(fitted), width);
    const QString drive = CPpgWizNewProject1::FitPath("C:\\Anim\\deep\\Logo\\Logo.pva", metrics,
                                                      metrics.horizontalAdvance("C:\\...Logo.pva"));
    EXPECT_TRUE(drive.startsWith("C:\\...")) << drive.toStdString();
}

// The file name under a long folder ends inside its box, its front given
// up for "...", whatever room the label's frame and indent take.
TEST(WizardFileText, TheShownFileNameEndsInsideItsBox)
{
    CPshNewProject sheet;
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    CPpgWizNewProject1& page = sheet.m_page1;
    QLineEdit* folder = page.directoryEdit();
    QLabel* label = page.fileLabel();
    folder->setFocus();
    folder->selectAll();
    QTest::keyClicks(folder, "/home/user/animations/a/very/long/folder/that/goes/on/and/on/for/ever");
    // Each letter more moves where the fitted text ends; none may be cut.
    for (const char* more : {"", "x", "xi", "xiW", "xiWm", "xiWm1", "xiWm1l", "xiWm1lO"}) {
        // Types just the last letter of each entry, as the earlier ones are already in the box:
        // "xiW" adds "W". The empty entry types nothing and checks the folder as it stands.
        QTest::keyClicks(folder, QString::fromLatin1(more).right(qMin<int>(1, int(strlen(more)))));
        QCoreApplication::processEvents();
        const std::string shown = label->text().toStdString();
        EXPECT_TRUE(label->text().startsWith("/...")) << shown;
        EXPECT_TRUE(label->text().endsWith(".pva")) << shown;
        // The span of dark columns the label shows is the whole span of the
        // same text drawn where nothing cuts it.
        const auto darkSpan = [](const QImage& image, const QRect& area) {
            // Counts from the first dark column to the last, both included: 20 to 119 gives 100,
            // and no dark pixel gives 0. Gaps between letters do not matter.
            int first = -1, last = -1;
            for (int x = area.left(); x <= area.right(); ++x)
                for (int y = area.top(); y <= area.bottom(); ++y)
                    if (qGray(image.pixel(x, y)) < 110) {
                        if (first < 0)
                            first = x;
                        last = x;
                    }
            return first < 0 ? 0 : last - first + 1;
        };
        const QImage shot = label->grab().toImage();
        // The 40 extra columns leave 20 free on either side of the text, so neither end can be
        // cut.
        QImage free(label->fontMetrics().horizontalAdvance(label->text()) + 40, shot.height(), QImage::Format_RGB32);
        free.fill(Qt::white);
        {
            // The inner block ends the painter before the image is read.
            QPainter p(&free);
            p.setFont(label->font());
            p.setPen(Qt::black);
            p.drawText(QRect(20, 0, free.width() - 20, free.height()), Qt::AlignLeft | Qt::AlignVCenter, label->text());
        }
        const int whole = darkSpan(free, free.rect());
        // Without this, a blank drawing would make the comparison below pass for any label.
        ASSERT_GT(whole, 0);
        EXPECT_GE(darkSpan(shot, label->contentsRect()), whole - 1) << "cut at the edge of its box: " << shown;
    }
}
