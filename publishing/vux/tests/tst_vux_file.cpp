/*
 * Runs projects through CVuxFile in both directions and checks the bytes, objects and messages
 * that come out. One group of tests builds a project, writes it, imports the text into a fresh
 * project and writes again; the two texts must be the same. The other group feeds hand-written
 * texts to the importer to pin down how it treats damaged sections, file paths and names already
 * in use. CVuxFile gets only a path and works on the project that is open, so the order of
 * closing, creating and importing matters throughout. What the user would be told collects in
 * messages.shown, which a test clears when it goes on to check a second step.
 */
#include "project/CDrawPage.h"
#include "project/CToDoList.h"
#include "project/CVariableList.h"
#include "project/tests/PageFixture.h"
#include "publishing/ControlKindTable.h"
#include "platform/KesString.h"
#include "publishing/vux/CVuxFile.h"

#include <QFile>

#include <sys/stat.h>

namespace {

// A file that cannot be opened gives an empty array, just like an empty file, so a missing golden
// text shows up as a difference in the comparison and not as an open error.
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE leaves only this helper, so the calling test runs on with the failure recorded. The
// QFile closes on return, which puts the bytes on disk before an importer opens the path.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Expected texts come from the source tree, while the golden test puts what it wrote into the
// artefact folder, so a run does not overwrite its own expectation.
QString golden(const QString& name) { return TestEnv::sourceDir() + QStringLiteral("/publishing/vux/tests/golden/") + name; }

} // namespace

// Adds to the page fixture fixed project settings, one rich sample project and the two halves of a
// round trip: writeVux and importIntoNewProject.
class VuxFile : public PageFixture
{
protected:
    void SetUp() override
    {
        // The base goes first so that the values below replace whatever it sets up.
        PageFixture::SetUp();
        ProjectSettingsValues& s = host.projectSettings();
        // Starting from a default-built value keeps settings not named here at their defaults; the
        // golden text is compared byte for byte, so a leftover value could change it.
        s = ProjectSettingsValues();
        s.m_nWidth = 400;
        s.m_nHeight = 300;
        s.m_nFramesPerSecond = 12;
        s.m_strStartupMessage = QStringLiteral("Loading the tour");
    }
    void TearDown() override
    {
        // The hook is static and so shared by each CVuxFile in the process; one left behind would
        // run in a later test's ImportAndRefresh.
        CVuxFile::SetRefreshHook({});
        PageFixture::TearDown();
    }

    // A page using a background, variables, notes, an event of each shape
    // and a text over several lines.
    void buildGolden()
    {
        newProject();
        // The third text is filled for Score and empty for Player, and Player's value carries its
        // own quotes, so both shapes have to survive the round trip.
        project->m_variables.AddVariable(QStringLiteral("Score"), QStringLiteral("0"), QStringLiteral("points"));
        project->m_variables.AddVariable(QStringLiteral("Player"), QStringLiteral("\"Anna\""), QString());
        page1->SetBackgroundByName(QStringLiteral("Back"));

        CDocPage* p1 = open(page1, true);
        p1->pageObject()->SetNotes({QStringLiteral("Plan~First page of the tour")});
        CDrawObj* go = place(p1, BuiltinClassIds::PushBtn, rectOf(10, 20, 80, 24), QStringLiteral("Go"));
        // The first note has a label before the "~" and a line break inside its text; the second
        // has no "~" at all, so the writer cannot count on finding a label.
        go->SetNotes({QStringLiteral("Why~Starts the tour\r\nand counts"), QStringLiteral("no label here")});
        CDrawObj* pic = place(p1, BuiltinClassIds::Graphic, rectOf(100, 20, 64, 48), QStringLiteral("Pic"));
        Q_UNUSED(pic)
        const QString graphic = ControlKindTable::graphicClsid();
        go->AddEvent(QStringLiteral("Click"));
        // Default actions land in the "Do Always" list, which is where the second of these two is
        // fetched from to be disabled.
        go->AddDefaultAction(QStringLiteral("Click"), QStringLiteral("Pic"), QStringLiteral("Visible"), QStringLiteral("True"), graphic);
        go->AddDefaultAction(QStringLiteral("Click"), QStringLiteral("Pic"), QStringLiteral("Enabled"), QStringLiteral("False"), graphic);
        // The second action is switched off.
        go->GetActionList(QStringLiteral("Click"), QStringLiteral("Do Always"), true)->last()->m_bEnabled = false;
        // This condition gets an action for each outcome: the bool passed to AddAction picks the
        // list, true for when the condition holds and false for when it does not.
        go->AddCondition(QStringLiteral("Click"), QStringLiteral("Score > 10"), true);
        go->AddAction(QStringLiteral("Click"), QStringLiteral("Score > 10"), true, QStringLiteral("T;T;F;-9;Score.=0"), QString(), QStringLiteral("{}"));
        go->AddAction(QStringLiteral("Click"), QStringLiteral("Score > 10"), false, QStringLiteral("T;T;F;-9;Score.=Score + 1"), QString(),
                      QStringLiteral("{}"));
        // Only the false list is filled here, so the text has to keep an action of the second
        // outcome apart from one of the first even when the first is empty.
        go->AddCondition(QStringLiteral("Click"), QStringLiteral("Score = 5"), true);
        go->AddAction(QStringLiteral("Click"), QStringLiteral("Score = 5"), false, QStringLiteral("T;F;F;-9;Pic.Visible=False"), QString(), graphic);

        CDocPage* bg = open(back, true);
        CDrawObj* title = place(bg, BuiltinClassIds::Text, rectOf(5, 5, 200, 40), QStringLiteral("Title"));
        // In the text a backslash at a line's end means that the value goes on in the next line.
        // This value has both a line break and a final backslash of its own, so the writer must
        // keep the two apart.
        EXPECT_TRUE(setTextProperty(title, QStringLiteral("Text"), QStringLiteral("Welcome\nto the tour\\")));
    }

    // The text gives every page the applet's size; so does the project here.
    void matchPageSizes()
    {
        // Has to run after the pages are made and before the first write, since it only reaches
        // pages that exist at the call. The loop condition skips a folder that is null.
        for (CProjItemWindow* folder : {project->pagesFolder(), project->backgroundsFolder()})
            for (int i = 0; folder && i < folder->GetPageCount(); ++i) {
                folder->GetPage(i)->m_nWidth = host.projectSettings().m_nWidth;
                folder->GetPage(i)->m_nHeight = host.projectSettings().m_nHeight;
            }
    }

    // The name may carry another extension: "Tour.plv" is written to, and read back from,
    // "Tour.vux". Messages are left for the caller to check, because some tests expect one.
    QByteArray writeVux(const QString& name)
    {
        CVuxFile vux(file(name));
        EXPECT_TRUE(vux.Write()) << messages.shown.size();
        return bytesOf(file(KesString(name).ReplaceExt(QStringLiteral("vux"))));
    }

    // A fresh project holding only what the text brings: its own start
    // page yields its name and is deleted afterwards, as the wizard's new project does.
    void importIntoNewProject(const QString& vuxPath)
    {
        // The importer is not told which project to fill, so the old one is closed before the new
        // one is created. Pointers to pages and objects of the old project are dead after this
        // call.
        closeProject();
        project = std::make_unique<CDocProject>();
        ASSERT_TRUE(project->OnNewDocument());
        project->SetPathName(file(QStringLiteral("Imported.plv")), false);
        // Taken before the import, while the start page is still the folder's first child and no
        // imported page has joined it.
        auto* start = static_cast<CProjItemPage*>(project->pagesFolder()->children().first());
        CVuxFile vux(vuxPath);
        // Must be set before importing. Otherwise an imported page with the start page's name
        // would be given a different free name, and the second text would differ from the first.
        vux.m_nYieldingPageId = start->GetId();
        ASSERT_TRUE(vux.ImportAndRefresh(vuxPath));
        // The start page has to be gone before the next write, or it would appear in the text as
        // an extra page. Once removed from the folder, the item is freed here.
        project->pagesFolder()->RemoveChild(start);
        delete start;
    }
};

TEST_F(VuxFile, GoldenProjectIsWrittenByteExactAndReadsBackTheSame)
{
    buildGolden();
    matchPageSizes();
    // The mask 027 takes write from the group and everything from others, so 0666 becomes 0640,
    // the mode checked below. It applies to the whole process and is therefore put back right
    // after the write.
    const mode_t oldMask = ::umask(027);
    const QByteArray first = writeVux(QStringLiteral("Tour.plv"));
    ::umask(oldMask);
    // The text gets what the umask leaves of 0666, as every written file does.
    struct stat st = {};
    ASSERT_EQ(::stat(QFile::encodeName(file(QStringLiteral("Tour.vux"))).constData(), &st), 0);
    // 07777 cuts off the file type bits that st_mode also holds and leaves the permission bits.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Stored before the comparison, so the text is there to look at when the comparison fails.
    writeBytes(TestEnv::artefactDir() + QStringLiteral("/Tour.vux"), first);
    EXPECT_EQ(QString::fromUtf8(first), QString::fromUtf8(bytesOf(golden(QStringLiteral("Tour.vux")))));
    EXPECT_TRUE(messages.shown.isEmpty());

    importIntoNewProject(file(QStringLiteral("Tour.vux")));
    EXPECT_TRUE(messages.shown.isEmpty()) << (messages.shown.isEmpty() ? "" : messages.shown.first().text.toStdString());
    // Written under a second name, which leaves Tour.vux in place next to it.
    const QByteArray second = writeVux(QStringLiteral("Again.plv"));
    writeBytes(TestEnv::artefactDir() + QStringLiteral("/Again.vux"), second);
    EXPECT_EQ(QString::fromUtf8(second), QString::fromUtf8(first));
}

// Projects of other tests' shapes survive the way through the text.
TEST_F(VuxFile, WriteImportWriteIsByteIdenticalForEveryFixtureProject)
{
    // The build step is a function so that each project is made only when its turn comes, after
    // the one before it has been closed.
    struct Shape {
        const char* label;
        std::function<void()> build;
    };
    const std::vector<Shape> shapes{
        {"a new project", [this] { newProject(); }},
        {"golden", [this] { buildGolden(); }},
        {"pages, backgrounds and objects of many kinds", [this] {
             newProject();
             project->m_variables.AddVariable(QStringLiteral("Level"), QStringLiteral("1"), QString());
             CProjItemPage* page2 = project->pagesFolder()->AddNewPage(QStringLiteral("Page2"));
             page2->SetBackgroundByName(QStringLiteral("Back"));
             CDocPage* p2 = open(page2, true);
             for (const char* clsid : {BuiltinClassIds::Audio, BuiltinClassIds::CheckBox, BuiltinClassIds::ListBox, BuiltinClassIds::Timer,
                                       BuiltinClassIds::HotSpot, BuiltinClassIds::Data})
                 place(p2, clsid, rectOf(1, 2, 30, 40));
             CDocPage* bg = open(back, true);
             CDrawObj* tick = place(bg, BuiltinClassIds::Timer, rectOf(0, 0, 16, 16), QStringLiteral("Tick"));
             tick->AddEvent(QStringLiteral("Timer"));
             // The target is a variable, so the property name is empty and the class id is "{}";
             // the golden project does the same for Score but passes the control's class id for
             // Pic.
             tick->AddDefaultAction(QStringLiteral("Timer"), QStringLiteral("Level"), QString(), QStringLiteral("Level + 1"), QStringLiteral("{}"));
         }},
    };
    for (const Shape& shape : shapes) {
        SCOPED_TRACE(shape.label);
        // The import of the previous round leaves its project open, and it must go before the next
        // shape is built.
        closeProject();
        shape.build();
        matchPageSizes();
        const QByteArray first = writeVux(QStringLiteral("First.plv"));
        importIntoNewProject(file(QStringLiteral("First.vux")));
        const QByteArray second = writeVux(QStringLiteral("Second.plv"));
        EXPECT_EQ(QString::fromUtf8(second), QString::fromUtf8(first));
        EXPECT_TRUE(messages.shown.isEmpty()) << (messages.shown.isEmpty() ? "" : messages.shown.first().text.toStdString());
        // Keeps a message from one shape from failing the shapes after it as well.
        messages.shown.clear();
    }
}

// Values that hold tag texts ("a <> b", "</OBJECT>") are written and read
// back as they were; an item the text cannot hold is named and left out,
// and the rest is written.
TEST_F(VuxFile, TagTextsInValuesReadBackAndWhatCannotBeWrittenIsNamed)
{
    buildGolden();
    matchPageSizes();
    project->m_variables.AddVariable(QStringLiteral("Mark"), QStringLiteral("\"<PAGE>\""), QString());
    CDrawObj* go = page1->GetDocument()->FindObject(QStringLiteral("Go"));
    ASSERT_NE(go, nullptr);
    ASSERT_TRUE(setTextProperty(go, QStringLiteral("Text"), QStringLiteral("press </OBJECT> here")));
    go->AddCondition(QStringLiteral("Click"), QStringLiteral("Score <> 3"), true);
    go->AddAction(QStringLiteral("Click"), QStringLiteral("Score <> 3"), true, QStringLiteral("T;T;F;-9;Score.=Score <> 3"), QString(),
                  QStringLiteral("{}"));
    // A note whose second line is an end tag cannot be told from one.
    QStringList notes = go->GetNotes();
    // SetNotes takes the whole list, so the new note is added to the two that the object already
    // has.
    notes << QStringLiteral("Tags~first line\n</TOPIC>");
    go->SetNotes(notes);
    const QByteArray first = writeVux(QStringLiteral("Tour.plv"));
    // One message covers the write; the import further down must add none, which is why the list
    // is cleared in between.
    ASSERT_EQ(messages.shown.size(), 1);
    const QString told = messages.shown.first().text;
    EXPECT_TRUE(told.startsWith(file(QStringLiteral("Tour.vux")) + QStringLiteral(" was written without these items")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("the note of object \"Go\" on page \"Page1\""))) << told.toStdString();
    EXPECT_TRUE(first.contains("Condition = Score <> 3")) << first.constData();
    messages.shown.clear();

    importIntoNewProject(file(QStringLiteral("Tour.vux")));
    EXPECT_TRUE(messages.shown.isEmpty()) << (messages.shown.isEmpty() ? "" : messages.shown.first().text.toStdString());
    // page1 and go belonged to the project that was closed for the import, so page and object are
    // looked up again by name.
    auto* page = static_cast<CProjItemPage*>(CProjItem::FindByName(QStringLiteral("Page1")));
    ASSERT_NE(page, nullptr);
    ASSERT_NE(page->GetDocument(), nullptr);
    CDrawObj* again = page->GetDocument()->FindObject(QStringLiteral("Go"));
    ASSERT_NE(again, nullptr);
    QStringList conditions;
    again->GetConditionNames(QStringLiteral("Click"), conditions);
    EXPECT_TRUE(conditions.contains(QStringLiteral("Score <> 3"))) << conditions.join(" | ").toStdString();
    const CToDoList* then = again->GetActionList(QStringLiteral("Click"), QStringLiteral("Score <> 3"), true);
    ASSERT_NE(then, nullptr);
    ASSERT_EQ(then->size(), 1);
    EXPECT_EQ(then->first()->GetStoredText(), QStringLiteral("T;T;F;-9;Score.=Score <> 3"));
    CPropInfo info;
    ASSERT_TRUE(again->GetPropertyInfoByName(QStringLiteral("Text"), info));
    EXPECT_EQ(info.m_strValue, QStringLiteral("press </OBJECT> here"));
    EXPECT_EQ(again->GetNotes().size(), 2) << "the two notes that could be written";
    // Score and Player come first, so Mark is at index 2; the size check avoids an out-of-range
    // at() when the import brought in fewer.
    const CVariable* mark = project->m_variables.size() > 2 ? project->m_variables.at(2) : nullptr;
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->m_strValue, QStringLiteral("\"<PAGE>\""));
    // The note that was left out is in neither text, so the two match although the project first
    // written had one note more.
    EXPECT_EQ(writeVux(QStringLiteral("Again.plv")), first) << "the same text again";
}

// A text that ends inside its sections brings in what was read, and the one
// message names every section left open, as it names a wrong end tag.
TEST_F(VuxFile, ATextLeftOpenImportsWhatWasReadAndNamesTheOpenSections)
{
    newProject();
    project->SetPathName(file(QStringLiteral("Target.plv")), false);
    const QString vux = file(QStringLiteral("broken.vux"));
    writeBytes(vux, QByteArray("<VARIABLES>\nA = 1\n</PAGE>\n<PAGE>\nName = New\n<OBJECT>\nObject = Text\nGuid = ")
                        + BuiltinClassIds::Text
                        + "\nName = Cut\nX = 5\nY = 6\nWidth = 40\nHeight = 20\nText = first\\\nsecond\\\n");
    CVuxFile reader(vux);
    // Success is returned even with sections left open; the message is what tells of them.
    EXPECT_TRUE(reader.ImportAndRefresh(vux));
    ASSERT_EQ(messages.shown.size(), 1);
    const QString text = messages.shown.first().text;
    for (const char* part : {"Line 3: Malformed end tag found", "Line 4: The section <PAGE> is not closed.",
                             "Line 6: The section <OBJECT> is not closed."})
        EXPECT_TRUE(text.contains(QString::fromLatin1(part))) << part << "\n" << text.toStdString();
    ASSERT_EQ(project->m_variables.size(), 1);
    // newProject brings StartPage and Page1, and the unclosed page New makes three.
    EXPECT_EQ(project->pagesFolder()->GetPageCount(), 3);
    auto* item = static_cast<CProjItemPage*>(CProjItem::FindByName(QStringLiteral("New")));
    ASSERT_NE(item, nullptr);
    ASSERT_NE(item->GetDocument(), nullptr);
    CDrawObj* cut = item->GetDocument()->FindObject(QStringLiteral("Cut"));
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->m_rect, rectOf(5, 6, 40, 20));
    CPropInfo info;
    ASSERT_TRUE(cut->GetPropertyInfoByName(QStringLiteral("Text"), info));
    EXPECT_EQ(info.m_strValue, QStringLiteral("first\nsecond"));
}

// The wizard's temporary files go, and nothing else does.
TEST_F(VuxFile, DeleteContentRemovesOnlyFilesInTheExchangeFilesFolder)
{
    newProject();
    project->SetPathName(file(QStringLiteral("Target.plv")), false);
    QDir().mkpath(file(QStringLiteral("wiz/sub")));
    writeBytes(file(QStringLiteral("wiz/temp1.gif")), "t");
    writeBytes(file(QStringLiteral("wiz/sub/temp2.gif")), "t");
    writeBytes(file(QStringLiteral("keep.txt")), "k");
    writeBytes(file(QStringLiteral("Target.plv.bak")), "k");
    QDir().mkpath(file(QStringLiteral("wizard")));
    writeBytes(file(QStringLiteral("wizard/keep2.txt")), "k");
    // Makes wiz/link.txt a link to keep.txt outside the folder, so an entry can look local while
    // its target is not.
    QFile::link(file(QStringLiteral("keep.txt")), file(QStringLiteral("wiz/link.txt")));
    const QString vux = file(QStringLiteral("wiz/exchange.vux"));
    // Only the first two entries lie below wiz. The others lead out by "..", by an absolute path,
    // by a backslash as separator, and through the link. "../wizard/keep2.txt" is there because
    // "wizard" starts with "wiz": comparing path beginnings without the closing slash would take
    // it for a file inside.
    const QByteArray text = "<DELETE CONTENT>\n"
                            "    temp1.gif\n"
                            "    sub/temp2.gif\n"
                            "    ../keep.txt\n"
                            "    " + file(QStringLiteral("keep.txt")).toUtf8() + "\n"
                            "    ..\\Target.plv.bak\n"
                            "    ../wizard/keep2.txt\n"
                            "    link.txt/../../keep.txt\n"
                            "    link.txt\n"
                            "</DELETE CONTENT>\n";
    writeBytes(vux, text);
    CVuxFile reader(vux);
    // Plain Import is enough for the deletion; it does not depend on the renaming and refreshing
    // of ImportAndRefresh.
    ASSERT_TRUE(reader.Import(vux));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("wiz/temp1.gif"))));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("wiz/sub/temp2.gif"))));
    // These are the files the entries outside the folder point at. Whether the link itself remains
    // is not checked.
    for (const char* kept : {"keep.txt", "Target.plv.bak", "wizard/keep2.txt"})
        EXPECT_TRUE(QFile::exists(file(QString::fromLatin1(kept)))) << kept;
}

// Content comes only from the wizard's folders; values naming files stay below the project.
TEST_F(VuxFile, ContentAndFileNamesStayWithinTheirFolders)
{
    newProject();
    project->SetPathName(file(QStringLiteral("Target.plv")), false);
    QDir().mkpath(file(QStringLiteral("wiz")));
    QDir().mkpath(file(QStringLiteral("elsewhere")));
    writeBytes(file(QStringLiteral("wiz/sun.gif")), "GIF89a");
    writeBytes(file(QStringLiteral("elsewhere/secret.gif")), "GIF89a");
    const QString vux = file(QStringLiteral("wiz/exchange.vux"));
    // sun.gif lies beside the exchange file and may be copied; secret.gif lies in a folder that is
    // neither the exchange file's nor listed in m_contentSourceFolders. The second object's
    // FileName climbs out of the graphics folder.
    writeBytes(vux, "<GRAPHIC CONTENT>\n    " + file(QStringLiteral("wiz/sun.gif")).toUtf8() + "\n    " +
                        file(QStringLiteral("elsewhere/secret.gif")).toUtf8() + "\n</GRAPHIC CONTENT>\n"
                        "<PAGE>\n    Name = Shown\n    <OBJECT>\n        Object = Graphic\n"
                        "        Guid = {5A6B0009-6D72-11D0-B1A4-00A0C9E6F100}\n        Name = Good\n        FileName = sun.gif\n"
                        "    </OBJECT>\n    <OBJECT>\n        Object = Graphic\n"
                        "        Guid = {5A6B0009-6D72-11D0-B1A4-00A0C9E6F100}\n        Name = Bad\n"
                        "        FileName = ../../elsewhere/secret.gif\n    </OBJECT>\n</PAGE>\n");
    CVuxFile reader(vux);
    ASSERT_TRUE(reader.Import(vux));
    EXPECT_TRUE(QFile::exists(file(QStringLiteral("graphics/sun.gif"))));
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("graphics/secret.gif"))));
    CDocPage* page = static_cast<CProjItemPage*>(CProjItem::FindByName(QStringLiteral("Shown")))->GetDocument();
    ASSERT_NE(page, nullptr);
    // A plain name is joined to the graphics folder beside the project file, so the property holds
    // the full path.
    EXPECT_EQ(textProperty(page->FindObject(QStringLiteral("Good")), QStringLiteral("FileName")), file(QStringLiteral("graphics/sun.gif")));
    // The object is still created; only the value that leads out of the folder is dropped, leaving
    // the property empty.
    EXPECT_EQ(textProperty(page->FindObject(QStringLiteral("Bad")), QStringLiteral("FileName")), QString());
    // Written again, the name is relative to the folder it was joined below.
    EXPECT_TRUE(writeVux(QStringLiteral("Again.plv")).contains("        FileName = sun.gif\r\n"));
}

struct RenameCase {
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char* label;
    const char* taken; // "object:", "variable:" or "page:" and a name, or empty
    // The name that the imported "wz__Button" must end up with.
    const char* expected;
};

// WithParamInterface adds the parameter to a fixture that plain TEST_F tests also use, so VuxFile
// itself stays free of parameters.
class WizardNames : public VuxFile, public ::testing::WithParamInterface<RenameCase>
{
};

TEST_P(WizardNames, LoseTheirPrefixAndBecomeUnique)
{
    const RenameCase& c = GetParam();
    newProject();
    project->SetPathName(file(QStringLiteral("Target.plv")), false);
    // The kind before the colon decides what occupies the name, and mid() skips 7, 9 or 5
    // characters to reach it. An empty text matches no branch and leaves the name free.
    const QString taken = QString::fromLatin1(c.taken);
    CDocPage* p1 = open(page1);
    if (taken.startsWith(QStringLiteral("object:")))
        place(p1, BuiltinClassIds::PushBtn, rectOf(0, 0, 10, 10), taken.mid(7));
    else if (taken.startsWith(QStringLiteral("variable:")))
        project->m_variables.AddVariable(taken.mid(9), QStringLiteral("0"), QString());
    else if (taken.startsWith(QStringLiteral("page:")))
        project->pagesFolder()->AddNewPage(taken.mid(5));
    const QString vux = file(QStringLiteral("exchange.vux"));
    // An object outside a PAGE goes to the page being edited.
    writeBytes(vux, "<OBJECT>\n    Object = PushBtn\n    Guid = {5A6B000E-6D72-11D0-B1A4-00A0C9E6F100}\n    Name = wz__Button\n"
                    "    X = 5\n    Y = 6\n    Width = 70\n    Height = 20\n</OBJECT>\n");
    CVuxFile reader(vux);
    // Renaming belongs to ImportAndRefresh; after Import the object would keep its "wz__" name.
    ASSERT_TRUE(reader.ImportAndRefresh(vux));
    // The imported object is added after the page's own object and the one placed above, so it is
    // the last.
    CDrawObj* made = p1->objects().last();
    EXPECT_EQ(made->GetName(), QString::fromLatin1(c.expected));
    EXPECT_EQ(made->m_rect, rectOf(5, 6, 70, 20));
}

// Objects, variables and pages share one set of names: "Button" held by any of the three turns the
// import into "Button1". In the last case only "Button1" is held, so "Button" is free and gets no
// number.
INSTANTIATE_TEST_SUITE_P(Vux, WizardNames,
                         ::testing::Values(RenameCase{"free", "", "Button"}, RenameCase{"object", "object:Button", "Button1"},
                                           RenameCase{"variable", "variable:Button", "Button1"},
                                           RenameCase{"page", "page:Button", "Button1"},
                                           RenameCase{"numbered", "object:Button1", "Button"}),
                         [](const ::testing::TestParamInfo<RenameCase>& info) { return std::string(info.param.label); });

// Lines that cannot be used are reported together, once, and the rest is imported.
TEST_F(VuxFile, UnusableLinesAreReportedInOneMessage)
{
    newProject();
    project->SetPathName(file(QStringLiteral("Target.plv")), false);
    const QString vux = file(QStringLiteral("exchange.vux"));
    writeBytes(vux, "<VARIABLES>\n    Kept = 1\n</PAGE>\n<PAGE>\n    Name = Shown\n"
                    "    <OBJECT>\n        Object = Gadget\n        Guid = {00000000-0000-0000-0000-0000000000AB}\n"
                    "        <EVENT>\n            name = Click\n            T;T;F;-9;Kept.=2\n            {}\n        </EVENT>\n"
                    "    </OBJECT>\n    <OBJECT>\n        Object = PushBtn\n        Name = NoGuid\n    </OBJECT>\n"
                    "    <EVENT>\n        name = Enter\n        <CONDITION>\n            Condition = Kept = \"x\n        </CONDITION>\n"
                    "    </EVENT>\n</PAGE>\n");
    CVuxFile reader(vux);
    EXPECT_TRUE(reader.Import(vux));
    ASSERT_EQ(messages.shown.size(), 1);
    const QString text = messages.shown.first().text;
    for (const char* part : {"Line 3: Malformed end tag", "Line 6: No control is registered", "Line 17: Missing Guid Identifier"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(part))) << part << "\n" << text.toStdString();
    // The variable read before the wrong end tag is kept.
    ASSERT_EQ(project->m_variables.size(), 1);
    CDocPage* page = static_cast<CProjItemPage*>(CProjItem::FindByName(QStringLiteral("Shown")))->GetDocument();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->objects().size(), 1) << "only the page's own object";
    // The unknown control's Click event must be dropped along with it. If its steps were still
    // applied with no object to take them, they could end up on the page's own object.
    EXPECT_FALSE(page->pageObject()->FindEvents(QStringLiteral("Click")));
    // The condition that does not compile is told in the same message.
    EXPECT_GT(text.count(QLatin1Char('\n')), 3) << text.toStdString();
}

TEST_F(VuxFile, AFileThatCannotBeWrittenGetsTheReadOnlyMessage)
{
    newProject();
    // The folder does not exist, so the write cannot succeed; it is not created on the way, and no
    // file appears under the final name.
    CVuxFile vux(file(QStringLiteral("missing/folder/Tour.plv")));
    EXPECT_FALSE(vux.Write());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown.first().text.contains(QStringLiteral("not read-only"))) << messages.shown.first().text.toStdString();
    EXPECT_FALSE(QFile::exists(file(QStringLiteral("missing/folder/Tour.vux"))));
}

// A page keeps the name the text gives it while that name is free and valid.
TEST_F(VuxFile, ImportedPagesTakeTheirNamesWhenFree)
{
    newProject();
    project->SetPathName(file(QStringLiteral("Target.plv")), false);
    const QString vux = file(QStringLiteral("exchange.vux"));
    // The second name differs from the first only in case and still counts as taken. The third
    // meets the project's own Page1, which keeps its name because no yielding page is set. The
    // fourth has a blank and a "!", which a name may not contain.
    writeBytes(vux, "<PAGE>\n Name = Intro\n</PAGE>\n<PAGE>\n Name = intro\n</PAGE>\n<PAGE>\n Name = Page1\n</PAGE>\n"
                    "<PAGE>\n Name = Bad name!\n</PAGE>\n<PAGE>\n Name = Menu\n</PAGE>\n");
    CVuxFile reader(vux);
    ASSERT_TRUE(reader.Import(vux));
    QStringList names;
    // Existing pages come first and imported ones follow in the order of the text, so the list
    // shows which new name belongs to which page.
    for (int i = 0; i < project->pagesFolder()->GetPageCount(); ++i)
        names << project->pagesFolder()->GetPage(i)->GetName();
    // Taken or unusable names give way to free ones made from them.
    EXPECT_EQ(names, QStringList({QStringLiteral("StartPage"), QStringLiteral("Page1"), QStringLiteral("Intro"), QStringLiteral("intro1"),
                                  QStringLiteral("Page3"), QStringLiteral("BadName1"), QStringLiteral("Menu")}));
}
