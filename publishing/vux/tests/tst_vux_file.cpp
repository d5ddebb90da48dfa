#include "project/CDrawPage.h"
#include "project/CToDoList.h"
#include "project/CVariableList.h"
#include "project/tests/PageFixture.h"
#include "publishing/ControlKindTable.h"
#include "platform/KesString.h"
#include "publishing/vux/CVuxFile.h"

#include <QFile>

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QString golden(const QString& name) { return TestEnv::sourceDir() + QStringLiteral("/publishing/vux/tests/golden/") + name; }

} // namespace

class VuxFile : public PageFixture
{
protected:
    void SetUp() override
    {
        PageFixture::SetUp();
        ProjectSettingsValues& s = host.projectSettings();
        s = ProjectSettingsValues();
        s.m_nWidth = 400;
        s.m_nHeight = 300;
        s.m_nFramesPerSecond = 12;
        s.m_strStartupMessage = QStringLiteral("Loading the tour");
    }
    void TearDown() override
    {
        CVuxFile::SetRefreshHook({});
        PageFixture::TearDown();
    }

    // A page using a background, variables, notes, an event of each shape
    // and a text over several lines.
    void buildGolden()
    {
        newProject();
        project->m_variables.AddVariable(QStringLiteral("Score"), QStringLiteral("0"), QStringLiteral("points"));
        project->m_variables.AddVariable(QStringLiteral("Player"), QStringLiteral("\"Anna\""), QString());
        page1->SetBackgroundByName(QStringLiteral("Back"));

        CDocPage* p1 = open(page1, true);
        p1->pageObject()->SetNotes({QStringLiteral("Plan~First page of the tour")});
        CDrawObj* go = place(p1, BuiltinClassIds::PushBtn, rectOf(10, 20, 80, 24), QStringLiteral("Go"));
        go->SetNotes({QStringLiteral("Why~Starts the tour\r\nand counts"), QStringLiteral("no label here")});
        CDrawObj* pic = place(p1, BuiltinClassIds::Graphic, rectOf(100, 20, 64, 48), QStringLiteral("Pic"));
        Q_UNUSED(pic)
        const QString graphic = ControlKindTable::graphicClsid();
        go->AddEvent(QStringLiteral("Click"));
        go->AddDefaultAction(QStringLiteral("Click"), QStringLiteral("Pic"), QStringLiteral("Visible"), QStringLiteral("True"), graphic);
        go->AddDefaultAction(QStringLiteral("Click"), QStringLiteral("Pic"), QStringLiteral("Enabled"), QStringLiteral("False"), graphic);
        // The second action is switched off.
        go->GetActionList(QStringLiteral("Click"), QStringLiteral("Do Always"), true)->last()->m_bEnabled = false;
        go->AddCondition(QStringLiteral("Click"), QStringLiteral("Score > 10"), true);
        go->AddAction(QStringLiteral("Click"), QStringLiteral("Score > 10"), true, QStringLiteral("T;T;F;-9;Score.=0"), QString(), QStringLiteral("{}"));
        go->AddAction(QStringLiteral("Click"), QStringLiteral("Score > 10"), false, QStringLiteral("T;T;F;-9;Score.=Score + 1"), QString(),
                      QStringLiteral("{}"));
        go->AddCondition(QStringLiteral("Click"), QStringLiteral("Score = 5"), true);
        go->AddAction(QStringLiteral("Click"), QStringLiteral("Score = 5"), false, QStringLiteral("T;F;F;-9;Pic.Visible=False"), QString(), graphic);

        CDocPage* bg = open(back, true);
        CDrawObj* title = place(bg, BuiltinClassIds::Text, rectOf(5, 5, 200, 40), QStringLiteral("Title"));
        EXPECT_TRUE(setTextProperty(title, QStringLiteral("Text"), QStringLiteral("Welcome\nto the tour\\")));
        // The page sizes follow the applet's, as an import makes them.
        for (CProjItem* item : project->pagesFolder()->children()) {
            static_cast<CProjItemPage*>(item)->m_nWidth = 400;
            static_cast<CProjItemPage*>(item)->m_nHeight = 300;
        }
    }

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
        closeProject();
        project = std::make_unique<CDocProject>();
        ASSERT_TRUE(project->OnNewDocument());
        project->SetPathName(file(QStringLiteral("Imported.plv")), false);
        auto* start = static_cast<CProjItemPage*>(project->pagesFolder()->children().first());
        CVuxFile vux(vuxPath);
        vux.m_nYieldingPageId = start->GetId();
        ASSERT_TRUE(vux.ImportAndRefresh(vuxPath));
        project->pagesFolder()->RemoveChild(start);
        delete start;
    }
};

TEST_F(VuxFile, GoldenProjectIsWrittenByteExactAndReadsBackTheSame)
{
    buildGolden();
    const QByteArray first = writeVux(QStringLiteral("Tour.plv"));
    writeBytes(TestEnv::artefactDir() + QStringLiteral("/Tour.vux"), first);
    EXPECT_EQ(QString::fromUtf8(first), QString::fromUtf8(bytesOf(golden(QStringLiteral("Tour.vux")))));
    EXPECT_TRUE(messages.shown.isEmpty());

    importIntoNewProject(file(QStringLiteral("Tour.vux")));
    EXPECT_TRUE(messages.shown.isEmpty()) << (messages.shown.isEmpty() ? "" : messages.shown.first().text.toStdString());
    const QByteArray second = writeVux(QStringLiteral("Again.plv"));
    writeBytes(TestEnv::artefactDir() + QStringLiteral("/Again.vux"), second);
    EXPECT_EQ(QString::fromUtf8(second), QString::fromUtf8(first));
}
