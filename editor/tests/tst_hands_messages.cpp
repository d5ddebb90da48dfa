// Values the Object Editor refuses, met as a hand meets them and told by the
// program's own message boxes: the box belongs to the window that raised it
// (centred on it, holding the keyboard), and after Return on the box the
// keyboard is in the field that takes the correction, so the keys typed next
// are stored and Ctrl+A selects text rather than the page's objects.
#include "HandsFixture.h"

#include "editor/CDlgPrompt.h"
#include "editor/CWndDialogToolBar.h"
#include "editor/CWndFindToolBar.h"
#include "objecteditor/CDlgConditionBuilder.h"
#include "objecteditor/CPfrEdit.h"
#include "objecteditor/CPpgEditNotes.h"
#include "objecteditor/CPpgEditObjToDo.h"
#include "objecteditor/CPpgEditPropList.h"
#include "objecteditor/CPpgEditVariableList.h"
#include "objecteditor/CPshEdit.h"
#include "objecteditor/ObjectEditorIds.h"
#include "platform/StringTable.h"
#include "project/CVariable.h"

#include <QComboBox>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

namespace {

class MessageHands : public ObjectEditorHandsTest
{
protected:
    // A box as it was when it came up.
    struct Seen {
        QString text;
        QPointer<QWidget> owner;
        QRect frame;
        bool hadKeyboard = false;
    };

    void SetUp() override
    {
        HandsTest::SetUp();
        realMessages = true;
        // Every box that comes up is looked at and answered with Return on
        // the window that has the keyboard, as a hand answers it.
        m_watch.setInterval(20);
        QObject::connect(&m_watch, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible() || box->property("seen").toBool())
                return;
            // The window system activates a new window a moment after showing it.
            const int waited = box->property("waited").toInt();
            QWindow* keyboard = QGuiApplication::focusWindow();
            if (keyboard != box->windowHandle() && waited < 25) {
                box->setProperty("waited", waited + 1);
                return;
            }
            box->setProperty("seen", true);
            QWidget* owner = box->parentWidget() ? box->parentWidget()->window() : nullptr;
            boxes << Seen{box->text(), owner, box->frameGeometry(), keyboard == box->windowHandle()};
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
        });
        m_watch.start();
    }
    void TearDown() override
    {
        m_watch.stop();
        HandsTest::TearDown();
    }

    // The one box shown since `before`: its text, that it stood over `owner` and had the keyboard.
    void expectBox(int before, const QString& text, QWidget* owner)
    {
        ASSERT_EQ(boxes.size(), before + 1) << "one box";
        const Seen& box = boxes.last();
        EXPECT_EQ(box.text, text);
        EXPECT_EQ(box.owner, owner) << "the box belongs to the window that raised it";
        EXPECT_TRUE(box.hadKeyboard) << "the box has the keyboard while it is up";
        if (owner && box.frame.width() < owner->frameGeometry().width()) {
            EXPECT_LE((box.frame.center() - owner->frameGeometry().center()).manhattanLength(), 4)
                << "centred on its window";
        }
    }
    // The page's selection, which Ctrl+A reaching the page would change.
    int selectedOnPage() const { return int(window->pageView()->GetDocPage()->selection().size()); }

    QList<Seen> boxes;

private:
    QTimer m_watch;
};

// Properties: a name that starts with a digit is refused; the Name cell
// opens again and takes the correction.
TEST_F(MessageHands, RefusedObjectNameIsCorrectedInTheReopenedCell)
{
    start();
    CDrawObj* button = pageWithButton();
    ASSERT_NE(button, nullptr);
    const QString before = button->GetName();
    CPpgEditPropList* properties = sheet()->propertiesPage();
    KesListCtrl* list = properties->list();
    const int row = list->FindItem("Name");
    ASSERT_GE(row, 0);
    click(list->viewport(), list->cellRect(row, 1).center());
    ASSERT_TRUE(list->helperShown());
    ASSERT_EQ(QApplication::focusWidget(), list->editHelper());
    type("9lives");
    key(Qt::Key_Return);
    expectBox(0, StringTable::text(603), editor());
    EXPECT_EQ(button->GetName(), before);
    ASSERT_TRUE(list->helperShown()) << "the cell opens again for the correction";
    EXPECT_EQ(QApplication::focusWidget(), list->editHelper()) << "and has the keyboard";

    const int selected = selectedOnPage();
    key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(list->editHelper()->selectedText(), list->editHelper()->text()) << "Ctrl+A selects the cell's text";
    EXPECT_EQ(selectedOnPage(), selected) << "not the page's objects";
    type("Lives");
    key(Qt::Key_Return);
    EXPECT_EQ(button->GetName(), "Lives");
    EXPECT_EQ(boxes.size(), 1);
}

// Variables: a new row's name and a rename refused by the name rules keep
// their row and their cell open for the correction.
TEST_F(MessageHands, RefusedVariableNamesAreCorrectedInTheirCell)
{
    start();
    ASSERT_NE(pageWithButton(), nullptr);
    clickTab(ObjectEditorWindow::Variables);
    CPpgEditVariableList* vars = sheet()->variablesPage();
    ASSERT_EQ(sheet()->activePage(), vars);
    KesListCtrl* list = vars->list();
    CDocProject* project = CDocProject::GetCurrent();
    ASSERT_NE(project, nullptr);
    const QString objectName = window->pageView()->GetDocPage()->objects().last()->GetName();

    // Each case: what is typed, the message, the correction, the names the project then has.
    const struct {
        const char* typed;
        int message;
        const char* corrected;
        QStringList names;
    } cases[] = {
        {"9lives", 629, "lives", {"lives"}},
        {"", 0, "score", {"lives", "score"}}, // the object's name, typed below
        {"LIVES", 640, "level", {"lives", "level"}},
    };
    int shown = 0;
    bool rename = false;
    for (const auto& c : cases) {
        const QString typed = *c.typed ? QString::fromLatin1(c.typed) : objectName;
        SCOPED_TRACE(typed.toStdString());
        if (!rename) {
            click(list->viewport(), QPoint(10, list->viewport()->height() - 5));
            key(Qt::Key_Insert);
        } else {
            const int row = list->FindItem("score");
            ASSERT_GE(row, 0);
            click(list->viewport(), list->cellRect(row, 0).center());
        }
        ASSERT_TRUE(list->helperShown());
        type(typed);
        key(Qt::Key_Return);
        expectBox(shown++, StringTable::text(c.message ? c.message : 639), editor());
        ASSERT_TRUE(list->helperShown()) << "the name cell is open again";
        ASSERT_EQ(QApplication::focusWidget(), list->editHelper());
        key(Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(list->editHelper()->selectedText(), list->editHelper()->text());
        type(c.corrected);
        // Return walks a new row through its cells to the end.
        for (int i = 0; i < 3 && list->helperShown(); ++i)
            key(Qt::Key_Return);
        EXPECT_FALSE(list->helperShown());
        QStringList names;
        for (const CVariable* v : std::as_const(project->m_variables))
            names << v->m_strName;
        EXPECT_EQ(names, c.names);
        rename = QString::fromLatin1(c.corrected) == "score";
    }
    EXPECT_EQ(boxes.size(), 3);
}

// Notes: a topic name with "~" or one the object has already is refused
// while the prompt is up; the prompt stays, its line takes the correction,
// and afterwards the note has the keyboard.
TEST_F(MessageHands, RefusedTopicNamesAreCorrectedInThePrompt)
{
    QPointer<CDlgPrompt> prompt;
    std::function<void()> inPrompt;
    answer = [&](QDialog& d) {
        d.show();
        settle();
        prompt = dynamic_cast<CDlgPrompt*>(&d);
        if (prompt && inPrompt)
            inPrompt();
        else
            d.reject();
        d.hide();
        settle();
        return d.result();
    };
    start();
    CDrawObj* button = pageWithButton();
    ASSERT_NE(button, nullptr);
    clickTab(ObjectEditorWindow::Notes);
    CPpgEditNotes* notes = sheet()->notesPage();
    ASSERT_EQ(sheet()->activePage(), notes);
    const auto newTopic = [&] {
        // Beside the note, whose own menu is the text edit's.
        click(notes, QPoint(2, notes->height() / 2), Qt::RightButton);
        ASSERT_TRUE(clickMenuItem("New Topic"));
        settle();
    };
    inPrompt = [&] { type("Ideas"); key(Qt::Key_Return); };
    newTopic();
    ASSERT_EQ(notes->topicBox()->currentText(), "Ideas");

    const struct {
        const char* typed;
        int message;
        QString text;
    } cases[] = {{"a~b", 0, {}}, {"IDEAS", 1, {}}};
    const QString tilde = StringTable::text(IDS_TOPIC_HAS_TILDE);
    const QString exists = StringTable::format(StringTable::text(IDS_TOPIC_EXISTS), "IDEAS");
    int shown = 0;
    QStringList corrected = {"Plans", "Later"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString correction = corrected.takeFirst();
        inPrompt = [&] {
            type(c.typed);
            key(Qt::Key_Return);
            ASSERT_TRUE(prompt && prompt->isVisible()) << "the prompt stays up";
            expectBox(shown++, c.message ? exists : tilde, prompt);
            ASSERT_EQ(QApplication::focusWidget(), prompt->edit()) << "its line has the keyboard";
            key(Qt::Key_A, Qt::ControlModifier);
            EXPECT_EQ(prompt->edit()->selectedText(), QString::fromLatin1(c.typed));
            type(correction);
            key(Qt::Key_Return);
        };
        newTopic();
        EXPECT_EQ(notes->topicBox()->currentText(), correction);
        type("noted");
        EXPECT_EQ(notes->noteEdit()->toPlainText(), "noted") << "the new note has the keyboard";
    }
    clickTab(ObjectEditorWindow::Properties);
    QStringList stored = button->GetNotes();
    stored.sort();
    EXPECT_EQ(stored, QStringList({"Ideas~", "Later~noted", "Plans~noted"}));
}

// The Condition Builder: a condition the event has already is refused; the
// builder stays and its condition text takes the correction.
TEST_F(MessageHands, DuplicateConditionIsCorrectedInTheBuilder)
{
    QPointer<CDlgConditionBuilder> builder;
    std::function<void()> inBuilder;
    answer = [&](QDialog& d) {
        builder = dynamic_cast<CDlgConditionBuilder*>(&d);
        if (!builder || !inBuilder) {
            d.reject();
            return d.result();
        }
        d.show();
        settle();
        inBuilder();
        d.hide();
        settle();
        return d.result();
    };
    start();
    ASSERT_NE(pageWithButton(), nullptr);
    clickTab(ObjectEditorWindow::ToDoList);
    CPpgEditObjToDo* todo = sheet()->toDoPage();
    QToolButton* newCondition = nullptr;
    for (QToolButton* b : todo->actionBar()->findChildren<QToolButton*>())
        if (b->defaultAction() && b->defaultAction()->property(CWndFindToolBar::kCommandProperty).toInt() == ID_TODO_NEW_CONDITION)
            newCondition = b;
    ASSERT_NE(newCondition, nullptr);
    const auto writeAndOk = [&](const QString& text) {
        click(builder->conditionEdit()->viewport());
        key(Qt::Key_A, Qt::ControlModifier);
        type(text);
        click(builder->okButton());
    };
    inBuilder = [&] { writeAndOk("x == 1"); };
    click(newCondition);
    const int conditions = todo->conditionList()->count();

    inBuilder = [&] {
        writeAndOk("X == 1");
        ASSERT_TRUE(builder && builder->isVisible()) << "the builder stays up";
        expectBox(0, StringTable::text(IDS_CONDITION_EXISTS), builder);
        ASSERT_EQ(QApplication::focusWidget(), builder->conditionEdit()) << "its condition has the keyboard";
        key(Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(builder->conditionEdit()->textCursor().selectedText(), "X == 1");
        type("x == 2");
        click(builder->okButton());
    };
    click(newCondition);
    EXPECT_EQ(todo->conditionList()->count(), conditions + 1);
    EXPECT_EQ(todo->currentCondition(), "x == 2");
}

}
