/*
 * Checks that clicking a property's value opens the right helper for its kind and that the result
 * reaches the object. A stub object offers a property of each kind and stores whatever text it is
 * given in a map. The fixture puts it on an open page and selects it, so the editor lists its
 * properties. The tests then click cells, answer the helpers and compare the map with the expected
 * text. One test runs with quick helpers off, where a window is laid over the cell, the other with
 * them on, where a dialog opens at once.
 */
#include "ObjectEditorFixture.h"

#include "editor/CDlgColorDialog.h"
#include "objecteditor/CDlgActionParams.h"
#include "platform/ui/KesFontDlg.h"
#include "project/CDrawPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

#include <map>

namespace {

// An object with one property of every helper kind; it keeps what is set on it.
class KindsObject : public CDrawPage
{
public:
    explicit KindsObject(quint32 id) : CDrawPage(id) { m_strName = QStringLiteral("Kinds"); }

    // Shifts the kind by one and pads to two digits, so that -1 gives "Kind00", 0 gives "Kind01"
    // and 14 gives "Kind15".
    static QString nameOf(int kind) { return QStringLiteral("Kind%1").arg(kind + 1, 2, 10, QLatin1Char('0')); }
    static constexpr int kHowToShowKind = 100;

    // Fills the info from the name alone and is the single source for all three property queries,
    // so they cannot disagree. An unknown name returns false and leaves the info untouched.
    bool describe(const QString& name, CPropInfo& info)
    {
        for (int kind = -1; kind <= 14; ++kind)
            if (name == nameOf(kind)) {
                info.m_strName = name;
                info.m_id = 0x100 + kind;
                info.m_helperKind = kind;
                info.m_usage = CPropInfo::UsageInspector;
                // Reading through operator[] adds an empty entry for a name not set yet, so a
                // fresh property has an empty value.
                info.m_strValue = values[name];
                // The caller may pass an info used before, so choices left from another kind must
                // go.
                info.m_valueNames.clear();
                if (kind == 4)
                    info.m_valueNames = {"Yes", "No"};
                if (kind == 5 || kind == 6)
                    info.m_valueNames = {"One", "Two", "Three"};
                return true;
            }
        // Shares helper kind 11 with "Kind12" but has its own id and name; the dialog test expects
        // that name as the window title.
        if (name == QLatin1String("HowToShow")) {
            info.m_strName = name;
            info.m_id = ScriptIds::HowToShow;
            info.m_helperKind = 11;
            info.m_usage = CPropInfo::UsageInspector;
            info.m_strValue = values[name];
            return true;
        }
        return false;
    }
    int GetPropertyInfos(QList<CPropInfo*>& infos) override
    {
        QStringList names{"HowToShow"};
        for (int kind = -1; kind <= 14; ++kind)
            names << nameOf(kind);
        for (const QString& n : names) {
            auto* info = new CPropInfo;
            describe(n, *info);
            infos << info;
        }
        return int(infos.size());
    }
    bool GetPropertyInfoByName(const QString& name, CPropInfo& info) override { return describe(name, info); }
    bool GetPropertyInfo(int id, CPropInfo& info) override
    {
        // Reverses the id given in describe: 0xFF is kind -1, 0x105 is kind 5 and 0x10E is kind
        // 14. The range test comes first, so other ids never become a name.
        return id >= 0xFF && id <= 0x100 + 14 && describe(nameOf(id - 0x100), info);
    }
    // Accepts any text unchecked, so the map shows exactly what the editor committed.
    bool SetProperty(CPropInfo& info, const QString& text) override
    {
        values[info.m_strName] = text;
        return true;
    }
    std::map<QString, QString> values;
};

} // namespace

class Helpers : public ObjectEditorTest
{
protected:
    void SetUp() override
    {
        // The base fixture must run first, as it creates the project that supplies the page and
        // the object's id.
        ObjectEditorTest::SetUp();
        window = openFirstPage();
        ASSERT_NE(window, nullptr);
        doc = window->pageView()->GetDocPage();
        kinds = new KindsObject(project->TakeNextId());
        doc->AddObject(kinds);
        doc->DeselectAll(nullptr, true);
        // Selecting through the document, not the editor, makes the editor follow the page's
        // selection; the assertion below confirms that it did.
        doc->SelectObject(kinds, nullptr, false);
        ASSERT_EQ(editor->currentObject(), kinds);
    }
    void TearDown() override
    {
        // The order matters: the selection is dropped first, then the page gives up its pointer,
        // and only then is the object deleted. The base fixture closes the project last, when
        // nothing refers to the object any more.
        doc->DeselectAll(nullptr, true);
        doc->objects().RemoveObject(kinds);
        delete kinds;
        ObjectEditorTest::TearDown();
    }
    CMDIPage* window = nullptr;
    CDocPage* doc = nullptr;
    KindsObject* kinds = nullptr;
};

// For each row the test seeds the value, clicks the cell, checks which window and button appear,
// edits, presses Enter and compares the stored text. A new helper kind needs a row here and a
// wider range in the stub object.
TEST_F(Helpers, EachKindOpensItsHelperAndCommitsItsText)
{
    app->options().m_bQuickHelpers = 0;
    KesListCtrl* l = list();
    struct Row {
        int kind;
        QString cell;                  // the value before
        QWidget* (*helper)(KesListCtrl*); // the window laid over the cell
        bool button;
        std::function<void(KesListCtrl*)> edit;
        QString committed;
    };
    auto editBox = [](KesListCtrl* l) -> QWidget* { return l->editHelper()->parentWidget(); };
    // The returned lambda captures the text, which is why edit is a std::function, while the
    // helper column can be a plain function pointer. The captured pointer stays valid because
    // string literals are passed.
    auto setEdit = [](const char* t) { return [t](KesListCtrl* l) { l->editHelper()->setText(t); }; };
    // A colour is committed as one number with red in the low byte: "1, 2, 3" becomes 1 + 512 +
    // 196608 = 197121. The row for kind 10 edits nothing, so it shows that a partly checked box
    // turns "Maybe" into "Reverse".
    const QList<Row> rows = {
        {0, "a", editBox, false, setEdit("plain"), "plain"},
        // A file that cannot be copied into the project is not taken.
        {1, "", editBox, true, setEdit("pics/none.gif"), ""},
        {2, "", editBox, true, setEdit("1, 2, 3"), QString::number(1 | (2 << 8) | (3 << 16))},
        {3, "", editBox, true, setEdit("Arial, 10"), "Arial, 10"},
        {4, "No", [](KesListCtrl* l) -> QWidget* { return l->firstRadio()->parentWidget(); }, false,
         [](KesListCtrl* l) {
             EXPECT_TRUE(l->secondRadio()->isChecked()) << "the cell's value is checked";
             EXPECT_EQ(l->firstRadio()->text(), "Yes");
             l->firstRadio()->setChecked(true);
         },
         "Yes"},
        {5, "Two", [](KesListCtrl* l) -> QWidget* { return l->dropListHelper(); }, false,
         [](KesListCtrl* l) {
             EXPECT_EQ(l->dropListHelper()->currentText(), "Two");
             l->dropListHelper()->setCurrentIndex(2);
         },
         "Three"},
        {6, "", [](KesListCtrl* l) -> QWidget* { return l->dropComboHelper(); }, false,
         [](KesListCtrl* l) {
             // The list choice is cleared first so that the typed text, which is none of the three
             // names, is what gets stored.
             l->dropComboHelper()->setCurrentIndex(-1);
             l->dropComboHelper()->setEditText("Custom");
         },
         "Custom"},
        {7, "1", editBox, false, setEdit("42"), "42"},
        {8, "x", editBox, false, setEdit("Named"), "Named"},
        {9, "False", [](KesListCtrl* l) -> QWidget* { return l->checkHelper(); }, false,
         [](KesListCtrl* l) {
             EXPECT_FALSE(l->checkHelper()->isChecked());
             l->checkHelper()->setChecked(true);
         },
         "True"},
        {10, "Maybe", [](KesListCtrl* l) -> QWidget* { return l->triCheckHelper(); }, false,
         [](KesListCtrl* l) { EXPECT_EQ(l->triCheckHelper()->checkState(), Qt::PartiallyChecked); }, "Reverse"},
        {11, "", editBox, true, setEdit("d"), "d"},
        {12, "", editBox, true, setEdit("A;B"), "A;B"},
        {13, "", editBox, true, setEdit("t <<v>>"), "t <<v>>"},
        {14, "old", editBox, true,
         [](KesListCtrl* l) {
             EXPECT_TRUE(l->passwordHelper()->isVisible());
             EXPECT_TRUE(l->passwordHelper()->text().isEmpty()) << "a password starts empty";
             EXPECT_EQ(l->passwordHelper()->echoMode(), QLineEdit::Password);
             l->passwordHelper()->setText("pw");
         },
         "pw"},
    };
    for (const Row& r : rows) {
        const QString name = KindsObject::nameOf(r.kind);
        SCOPED_TRACE(name.toStdString());
        kinds->values[name] = r.cell;
        // The value was written straight into the map, which the editor does not notice, so it has
        // to read the properties again before the click.
        editor->RefreshActivePage();
        clickValue(name);
        ASSERT_TRUE(l->helperShown());
        EXPECT_EQ(l->currentHelperKind(), r.kind);
        EXPECT_EQ(l->shownHelperWindow(), r.helper(l));
        EXPECT_EQ(l->helperButton()->isVisible(), r.button);
        r.edit(l);
        // The helper window may be a container with the focus in a child, so Enter goes to that
        // child if there is one.
        key(l->shownHelperWindow()->focusWidget() ? l->shownHelperWindow()->focusWidget() : l->shownHelperWindow(),
            Qt::Key_Return);
        EXPECT_FALSE(l->helperShown());
        EXPECT_EQ(kinds->values[name], r.committed);
    }
    // A member without a value gets no helper.
    clickValue(KindsObject::nameOf(-1));
    EXPECT_FALSE(l->helperShown());
    // A drop-down list closed without a choice stores an empty text.
    kinds->values[KindsObject::nameOf(5)] = "One";
    editor->RefreshActivePage();
    clickValue(KindsObject::nameOf(5));
    // With index -1 there is no current text, and hiding with true commits that, so "One" is
    // replaced by an empty string.
    l->dropListHelper()->setCurrentIndex(-1);
    l->HideCurrentHelper(true);
    EXPECT_EQ(kinds->values[KindsObject::nameOf(5)], "");
}

// No values are seeded, so each dialog starts from an empty property. The rows answer the dialog
// through its own controls, and the stored text shows how it writes its result.
TEST_F(Helpers, WithQuickHelpersEachDialogKindOpensItsDialogAtOnce)
{
    app->options().m_bQuickHelpers = 1;
    struct Row {
        QString property;
        const char* dialog;
        std::function<void(QDialog&)> answer;
        QString committed;
    };
    // The third part of "SlideIn,Top,VerySlow" is not chosen by the test; it is what the dialog
    // gives when its speed is left alone. Red is stored as "255" because it fills the low byte.
    const QList<Row> rows = {
        {KindsObject::nameOf(2), "CDlgColorDialog",
         [](QDialog& d) {
             auto& c = dynamic_cast<CDlgColorDialog&>(d);
             EXPECT_EQ(c.currentColor(), QColor(Qt::white)) << "an empty colour starts white";
             c.setCurrentColor(QColor(255, 0, 0));
         },
         "255"},
        {KindsObject::nameOf(3), "KesFontDlg",
         [](QDialog& d) {
             auto& f = dynamic_cast<KesFontDlg&>(d);
             f.faceBox()->setCurrentIndex(f.faceBox()->findText("Times New Roman"));
             f.sizeBox()->setValue(20);
             f.italicBox()->setChecked(true);
         },
         "Times New Roman, 20, italic"},
        {"HowToShow", "CDlgHowToDisplay",
         [](QDialog& d) {
             auto& h = dynamic_cast<CDlgHowToDisplay&>(d);
             EXPECT_EQ(h.windowTitle(), "HowToShow");
             EXPECT_EQ(h.typeBox()->findText("SlideOut"), -1) << "showing never slides out";
             h.typeBox()->setCurrentIndex(h.typeBox()->findText("SlideIn"));
             h.directionBox()->setCurrentIndex(h.directionBox()->findText("Top"));
         },
         "SlideIn,Top,VerySlow"},
        {KindsObject::nameOf(12), "CDlgObjectSelector",
         [](QDialog& d) {
             auto& s = dynamic_cast<CDlgObjectSelector&>(d);
             s.nameEdit()->setText("Alpha;Beta");
             s.OnAdd();
         },
         "Alpha;Beta"},
        {KindsObject::nameOf(13), "CDlgTextHelper",
         [](QDialog& d) { dynamic_cast<CDlgTextHelper&>(d).textEdit()->setPlainText("Hi <<Name>>"); }, "Hi <<Name>>"},
        {KindsObject::nameOf(14), "CDlgPasswordVerify",
         [](QDialog& d) {
             auto& p = dynamic_cast<CDlgPasswordVerify&>(d);
             p.passwordEdit()->setText("Secret");
             p.verifyEdit()->setText("Secret");
         },
         "Secret"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.property.toStdString());
        QString opened;
        // The runner refers to locals of this pass. It is replaced in the next pass and once more
        // after the loop, so it is not called after they are gone.
        EditorModal::setRunner([&](QDialog& d) {
            // typeid on the reference gives the dialog's real class, but the name may be
            // decorated, as in "15CDlgColorDialog", so the check looks for the class name inside
            // it.
            opened = QString::fromLatin1(typeid(d).name());
            // The answers cast by reference, so a dialog of the wrong class throws std::bad_cast
            // instead of being answered.
            r.answer(d);
            d.accept();
            return d.result();
        });
        clickValue(r.property);
        EXPECT_TRUE(opened.contains(QLatin1String(r.dialog))) << opened.toStdString();
        EXPECT_FALSE(list()->helperShown()) << "no helper window is shown";
        EXPECT_EQ(kinds->values[r.property], r.committed);
    }
    // Cancel changes nothing.
    EditorModal::setRunner([](QDialog&) { return int(QDialog::Rejected); });
    // Builds on the loop above, which left "Alpha;Beta" in this property; a rejected dialog must
    // leave it there.
    clickValue(KindsObject::nameOf(12));
    EXPECT_EQ(kinds->values[KindsObject::nameOf(12)], "Alpha;Beta");
}
