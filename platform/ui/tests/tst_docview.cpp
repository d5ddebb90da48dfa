/*
 * Drives documents, views, templates, recent files and command lines through small recording
 * classes and checks what each step leaves behind. RecordingView and TestDoc keep what they were
 * told, and the template receives its document and frame factories as lambdas, so a test can count
 * frames and living documents. Questions to the user are answered from a prepared list, in order.
 */
#include "platform/MessageService.h"
#include "platform/ui/CommandLineInfo.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/KesWinApp.h"
#include "testsupport/QtPrinters.h"
#include "testsupport/TestEnv.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace {

struct RecordingView : View {
    QList<int> hints;
    int initial = 0;
    void OnInitialUpdate() override { ++initial; }
    void OnUpdate(View*, int hint, void*) override { hints.append(hint); }
};

struct TestDoc : Document {
    // Shared by the whole test run, so a test compares it with an earlier value and not with a
    // fixed number.
    static inline int alive = 0;
    bool failOpen = false;
    bool saved = false;
    TestDoc() { ++alive; }
    ~TestDoc() override { --alive; }
    // A path containing "bad" is refused before the base class sees it; this is how a test gets a
    // failed open.
    bool OnOpenDocument(const QString& path) override { return !path.contains("bad") && Document::OnOpenDocument(path); }
    bool OnSaveDocument(const QString& path) override
    {
        // Set before the base class saves, so it tells that a save was attempted, not that it
        // succeeded.
        saved = true;
        return Document::OnSaveDocument(path);
    }
};

// Fields are separated by newlines: filterName is the fourth, and the fifth, ".PLV", also matches
// "Demo.plv", so case does not count.
const QString kDocString = "Pivra\nProject\nProject\nPivra Project (*.plv)\n.PLV\nPivra.Project\nMorvane Pivra Project";

}

TEST(DocView, HintsReachEveryViewButTheSender)
{
    TestDoc doc;
    RecordingView a, b;
    doc.AddView(&a);
    doc.AddView(&b);
    // The first call names a as its sender and so skips it; the second has no sender and reaches
    // both.
    doc.UpdateAllViews(&a, 12);
    doc.UpdateAllViews(nullptr, 3);
    EXPECT_EQ(a.hints, QList<int>({3}));
    EXPECT_EQ(b.hints, QList<int>({12, 3}));
    EXPECT_EQ(b.GetDocument(), &doc);
}

TEST(DocTemplate, HiddenDocumentsHaveNoFrameAndFailedOpensLeaveNothing)
{
    int framesMade = 0;
    DocTemplate t(128, kDocString, [] { return new TestDoc; }, [&](Document*) {
        ++framesMade;
        return new QWidget;
    });
    EXPECT_EQ(t.GetDocString(DocTemplate::filterName), QStringLiteral("Pivra Project (*.plv)"));
    EXPECT_TRUE(t.MatchesFile("/x/Demo.plv"));
    EXPECT_FALSE(t.MatchesFile("/x/Demo.pva"));

    Document* hidden = t.OpenDocumentFile(QString(), false);
    ASSERT_TRUE(hidden);
    EXPECT_EQ(hidden->frame(), nullptr);
    EXPECT_EQ(framesMade, 0);
    EXPECT_EQ(hidden->GetTitle(), QStringLiteral("Project"));

    // Taken while the hidden document is open, so an equal count afterwards means the failed open
    // destroyed the document it had created.
    const int before = TestDoc::alive;
    EXPECT_EQ(t.OpenDocumentFile("/x/bad.plv"), nullptr);
    EXPECT_EQ(TestDoc::alive, before);
    EXPECT_EQ(t.documents().size(), 1);

    // Closing also destroys the document, so hidden must not be used after this call.
    hidden->OnCloseDocument();
    EXPECT_TRUE(t.documents().isEmpty());
    EXPECT_EQ(TestDoc::alive, before - 1);
}

TEST(DocTemplate, SaveAllStopsAtTheFirstRefusal)
{
    RecordingMessageService messages;
    DocTemplate t(128, kDocString, [] { return new TestDoc; });
    auto* a = static_cast<TestDoc*>(t.OpenDocumentFile(QString(), false));
    auto* b = static_cast<TestDoc*>(t.OpenDocumentFile(QString(), false));
    a->SetPathName("/x/a.plv", false);
    a->SetModifiedFlag();
    b->SetModifiedFlag();
    // Yes saves a, then Cancel at b ends the round: b stays modified and SaveAllModified returns
    // false after two questions.
    messages.answers = {IDYES, IDCANCEL};
    EXPECT_FALSE(t.SaveAllModified());
    EXPECT_TRUE(a->saved);
    EXPECT_FALSE(a->IsModified());
    EXPECT_TRUE(b->IsModified());
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown[0].text, QStringLiteral("Save changes to a.plv?"));
}

TEST(KesWinApp, RecentFilesKeepTheirMaximumAndPersist)
{
    KesWinApp app("HKEY_CURRENT_USER\\Software\\Morvane\\DocViewTest");
    app.LoadStdProfileSettings(3);
    // After a, b and c the list is c, b, a; adding a again moves it to the front, and d then
    // pushes b out, leaving d, a, c.
    for (const char* f : {"/p/a.plv", "/p/b.plv", "/p/c.plv", "/p/a.plv", "/p/d.plv"})
        app.AddToRecentFileList(f);
    EXPECT_EQ(app.recentFiles(), QStringList({"/p/d.plv", "/p/a.plv", "/p/c.plv"}));
    // Discarding drops the list in memory only: the reload finds the stored one and cuts it to the
    // new maximum of two.
    app.DiscardRecentFileList();
    EXPECT_FALSE(app.hasRecentFileList());
    app.LoadStdProfileSettings(2);
    EXPECT_EQ(app.recentFiles(), QStringList({"/p/d.plv", "/p/a.plv"}));
}

struct CommandLineCase {
    QStringList args;
    CommandLineInfo::ShellCommand command;
    const char* file;
    bool splash;
};

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLine, Parses)
{
    CommandLineInfo info;
    info.ParseCommandLine(GetParam().args);
    EXPECT_EQ(info.m_nShellCommand, GetParam().command);
    EXPECT_EQ(info.m_strFileName, QString(GetParam().file));
    EXPECT_EQ(info.m_bShowSplash, GetParam().splash);
}

// The switches act separately: "-dde" changes the command and keeps the splash, while
// "-automation" hides the splash and still opens the file.
INSTANTIATE_TEST_SUITE_P(Args, CommandLine, ::testing::Values(
    CommandLineCase{{}, CommandLineInfo::FileNew, "", true},
    CommandLineCase{{"/home/u/My Project.plv"}, CommandLineInfo::FileOpen, "/home/u/My Project.plv", true},
    CommandLineCase{{"-dde", "/x.plv"}, CommandLineInfo::FileDDE, "/x.plv", true},
    CommandLineCase{{"-Embedding"}, CommandLineInfo::FileNothing, "", false},
    CommandLineCase{{"-automation", "/a.plv"}, CommandLineInfo::FileOpen, "/a.plv", false}));
