#include "ObjectEditorFixture.h"

#include "objecteditor/CDlgConditionBuilder.h"
#include "objecteditor/CDrawPseudo.h"
#include "objecteditor/CPpgEditObjToDo.h"
#include "objecteditor/CPpgEditVariableList.h"
#include "objecteditor/ObjectEditorIds.h"
#include "objecteditor/ToDoModel.h"
#include "project/CExprValidator.h"
#include "project/CToDoList.h"
#include "project/EventStrings.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRadioButton>

namespace {
// Stands in for the desktop clipboard, which the tests never touch.
class FakeClipboard : public TextClipboard
{
public:
    bool hasText() const override { return !m_text.isEmpty(); }
    QString text() const override { return m_text; }
    void setText(const QString& text) override { m_text = text; }
    QString m_text;
};
}

class ToDo : public ObjectEditorTest
{
protected:
    void SetUp() override
    {
        ObjectEditorTest::SetUp();
        ToDoClipboard::SetClipboard(&clipboard);
        window = openFirstPage();
        ASSERT_NE(window, nullptr);
        view = window->pageView();
        doc = view->GetDocPage();
    }
    void TearDown() override
    {
        ToDoClipboard::SetClipboard(nullptr);
        ObjectEditorTest::TearDown();
    }
    CPpgEditObjToDo* page() const { return sheet()->toDoPage(); }
    CWndEditList* rows() const { return page()->list(); }
    QComboBox* dropList() const { return rows()->dropListHelper(); }
    // Opens the To Do List page on an object as a user does: select it, then the command.
    void openToDo(CDrawObj* obj)
    {
        selectOnPage(view, obj);
        ASSERT_TRUE(frame->router()->execute(ID_EDIT_TODO_LIST));
        ASSERT_EQ(editor->activePage(), ObjectEditorWindow::ToDoList);
    }
    // Chooses an entry of the open drop-down list and leaves the cell with Tab.
    void chooseAndTab(const QString& entry)
    {
        ASSERT_TRUE(rows()->helperShown());
        const int index = dropList()->findText(entry);
        ASSERT_GE(index, 0) << entry.toStdString();
        dropList()->setCurrentIndex(index);
        key(dropList(), Qt::Key_Tab);
    }
    void typeAndTab(const QString& text)
    {
        ASSERT_TRUE(rows()->helperShown());
        rows()->editHelper()->setText(text);
        key(rows()->editHelper(), Qt::Key_Tab);
    }
    QStringList cells(int row) const
    {
        return {rows()->GetItemText(row, 0), rows()->GetItemText(row, 1), rows()->GetItemText(row, 2)};
    }
    QStringList storedActions(CDrawObj* obj, const QString& event, const QString& condition, bool thenList) const
    {
        QStringList out;
        if (CToDoList* list = obj->GetActionList(event, condition, thenList))
            for (const CToDoItem* item : *list)
                out << item->m_strObject + "." + item->m_strMember + "=" + item->m_strValue;
        return out;
    }
    void addVariable(const QString& name)
    {
        project->m_variables.AddVariable(name, "0", QString());
    }

    FakeClipboard clipboard;
    CMDIPage* window = nullptr;
    CViewPage* view = nullptr;
    CDocPage* doc = nullptr;
};

TEST_F(ToDo, ARowIsBuiltCellByCellAndEachCommitIsOneUndoableTask)
{
    CDrawObj* button = draw(view, "PushBtn", {20, 20}, {120, 60});
    ASSERT_NE(button, nullptr);
    openToDo(button);
    const QString event = page()->currentEvent();
    EXPECT_FALSE(event.isEmpty());
    EXPECT_FALSE(page()->conditionLine()->isVisible()) << "only Do Always";
    EXPECT_EQ(page()->currentCondition(), EventStrings::DoAlways());
    const int tasks = doc->taskList().count();

    key(rows(), Qt::Key_Insert);
    ASSERT_EQ(rows()->GetItemCount(), 1);
    EXPECT_EQ(dropList()->currentText(), button->GetName()) << "the current object is offered first";
    chooseAndTab(button->GetName());
    EXPECT_EQ(page()->rowImage(0), button->GetPaletteIndex() + 9);
    ASSERT_TRUE(rows()->helperShown());
    EXPECT_EQ(rows()->helperColumn(), 1);
    EXPECT_GE(dropList()->findText("MoveAndSize()"), 0);
    EXPECT_LT(dropList()->findText("Name"), 0) << "only to-do targets are offered";
    chooseAndTab("Visible");
    ASSERT_TRUE(rows()->helperShown());
    EXPECT_EQ(rows()->helperColumn(), 2);
    EXPECT_EQ(doc->taskList().count(), tasks) << "nothing is committed before the value";
    ASSERT_EQ(rows()->currentHelperKind(), KesListCtrl::TwoChoice) << "the member's own helper";
    rows()->secondRadio()->setChecked(true);
    key(rows()->secondRadio(), Qt::Key_Tab);
    QString compiled, shown;
    NormalizeToDoValue(rows()->secondRadio()->text(), false, compiled, shown);
    EXPECT_FALSE(rows()->helperShown()) << "Tab in Value ends the edit";
    EXPECT_FALSE(page()->m_bNewRow);
    EXPECT_EQ(cells(0), QStringList({button->GetName(), "Visible", shown}));
    EXPECT_EQ(rows()->rowData(0)->m_strCompiled, compiled);
    EXPECT_EQ(doc->taskList().count(), tasks + 1);
    EXPECT_EQ(doc->taskList().GetUndoName(), StringTable::text(IDS_UNDO_INSERT_ITEM));
    EXPECT_EQ(storedActions(button, event, EventStrings::DoAlways(), true), QStringList({button->GetName() + ".Visible=" + shown}));

    undo();
    EXPECT_EQ(rows()->GetItemCount(), 0) << "the rows follow the model";
    EXPECT_TRUE(storedActions(button, event, EventStrings::DoAlways(), true).isEmpty());
    redo();
    ASSERT_EQ(rows()->GetItemCount(), 1);
    EXPECT_EQ(cells(0), QStringList({button->GetName(), "Visible", shown}));
}
