/*
 * Checks the text rules behind action parameter values first, then the dialogs that edit such
 * values. The text tests call plain functions with tables of input and result. The dialog tests
 * fill m_strValue and the option members before the dialog starts, work its controls from a
 * callback that stands in for the modal loop, and read m_strValue back once DoModal has returned.
 * A dialog thus takes in and hands back its value as one text, and the callback is the place where
 * its controls can be examined.
 */
#include "editor/EditorModal.h"
#include "objecteditor/ActionParams.h"
#include "objecteditor/CDlgActionParams.h"
#include "objecteditor/ObjectEditorIds.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"
#include "container/CScriptObj.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include <limits>

using namespace ActionParams;

namespace {
// Runs a value dialog the way the helpers do and answers it with `answer` (true: OK).
template <class D>
int run(D& dialog, const std::function<bool(D&)>& answer)
{
    // The lambda holds dialog and answer by reference, so it may stay installed just for the
    // DoModal call below. Since answer returns bool, a callback can use the EXPECT macros but not
    // ASSERT, which needs a void function.
    EditorModal::setRunner([&](QDialog&) {
        if (!answer(dialog))
            return int(QDialog::Rejected);
        // A dialog may refuse accept, as the password dialog does on a mismatch. Its own result is
        // therefore returned, not a fixed Accepted.
        dialog.accept();
        return dialog.result();
    });
    const int result = dialog.DoModal();
    // Takes the runner out again before the references it captured go out of scope.
    EditorModal::setRunner({});
    return result;
}
}

TEST(ParameterTexts, PartsSplitQuoteAndStep)
{
    struct Parse {
        QString value;
        int count;
        QStringList parts;
    };
    // Missing parts are filled with "0", and splitting stops at the wanted count. With count 4,
    // "1,2,3,4,5" leaves "4,5" whole in the last part instead of dropping the 5.
    const Parse parses[] = {
        {"", 4, {"0", "0", "0", "0"}},
        {"10", 4, {"10", "0", "0", "0"}},
        // A shorter text keeps the parts it has.
        {"10,20", 4, {"10", "20", "0", "0"}},
        {"\"5\",\"-3\",100,50", 4, {"\"5\"", "\"-3\"", "100", "50"}},
        {"1,2,3,4,5", 4, {"1", "2", "3", "4,5"}},
        {"7,8,Fast", 3, {"7", "8", "Fast"}},
    };
    for (const Parse& p : parses)
        EXPECT_EQ(ParseParts(p.value, p.count), p.parts) << p.value.toStdString();

    struct Step {
        QString part;
        int delta;
        bool notBelowZero;
        QString result;
    };
    const int max = std::numeric_limits<int>::max();
    // The number is read from the start of the quoted text, so "12abc" steps to 13 and "x" counts
    // as 0. Results stop at the limits of int instead of wrapping, also when the digits themselves
    // are too many for an int. With notBelowZero, 0 stepped by -1 stays 0.
    const Step steps[] = {
        {"\"0\"", -1, false, "\"-1\""},
        {"\"0\"", -1, true, "\"0\""},
        {"\"12abc\"", 1, false, "\"13\""},
        {"\"x\"", 1, false, "\"1\""},
        {QStringLiteral("\"%1\"").arg(max), 1, false, QStringLiteral("\"%1\"").arg(max)},
        {"\"99999999999999999999\"", 1, false, QStringLiteral("\"%1\"").arg(max)},
        {"\"-99999999999999999999\"", -1, false, QStringLiteral("\"%1\"").arg(std::numeric_limits<int>::min())},
    };
    for (const Step& s : steps)
        EXPECT_EQ(StepRelative(s.part, s.delta, s.notBelowZero), s.result) << s.part.toStdString();
    // A plain part has a range: 1000 plus 1 stays at the upper bound 1000.
    EXPECT_EQ(StepPlain("1000", 1, -1000, 1000), "1000");
    EXPECT_EQ(StepPlain("5", -1, 0, 1000), "4");

    // Quoted means a quote at both ends from two separate characters, so one lone quote does not
    // count.
    EXPECT_TRUE(IsQuoted("\"1\""));
    EXPECT_FALSE(IsQuoted("\""));
    EXPECT_FALSE(IsQuoted("\"1"));
    // Quotes already there are stripped before the new state is applied. A half-quoted 5 comes out
    // properly quoted, and a doubly quoted one loses both pairs when the state is off.
    EXPECT_EQ(SetRelative("5", true), "\"5\"");
    EXPECT_EQ(SetRelative("\"5", true), "\"5\"");
    EXPECT_EQ(SetRelative("\"\"5\"\"", false), "5");
}

TEST(ParameterTexts, DisplayEffectNamesReferencesAndPasswords)
{
    struct Effect {
        QString value;
        QString type, direction, speed;
    };
    // Without a comma nothing is recognised, not even the type. After the second comma the rest is
    // the speed, commas included, which is how "Very,Fast" stays together.
    const Effect effects[] = {
        {"", "", "", ""},
        {"SlideIn", "", "", ""},
        {"SlideIn,Left", "SlideIn", "", ""},
        {"SlideIn,\"Top\",Fast", "SlideIn", "Top", "Fast"},
        {"SlideOut,Top,Very,Fast", "SlideOut", "Top", "Very,Fast"},
    };
    for (const Effect& e : effects) {
        const HowToDisplay d = ParseHowToDisplay(e.value);
        EXPECT_EQ(QStringList({d.type, d.direction, d.speed}), QStringList({e.type, e.direction, e.speed})) << e.value.toStdString();
    }
    // The match ignores case and returns an index. No match gives 0, the same as a match on the
    // first entry, so a caller cannot tell the two apart.
    EXPECT_EQ(FindPrefix({"VerySlow", "Slow", "Fast"}, "fa"), 2);
    EXPECT_EQ(FindPrefix({"VerySlow", "Slow", "Fast"}, "x"), 0);

    EXPECT_EQ(ParseNames("A;B;"), QStringList({"A", "B"}));
    QStringList names{"A", "B"};
    // The result is the number of names really added: "b" equals the listed "B" ignoring case, the
    // empty names are skipped, and C alone counts.
    EXPECT_EQ(AddNames(names, "b;C;;"), 1);
    EXPECT_EQ(JoinNames(names), "A;B;C");
    int cursor = 0;
    // Five characters from position 6 are replaced. The kept start has 6 characters and the
    // reference 9, so the cursor ends at 15, just behind the reference.
    EXPECT_EQ(InsertReference("Hello world", 6, 5, "Score", &cursor), "Hello <<Score>>");
    EXPECT_EQ(cursor, 15);
    EXPECT_TRUE(PasswordsMatch("Secret", "Secret"));
    EXPECT_FALSE(PasswordsMatch("Secret", "secret"));
}

TEST(ValueDialogs, HowToDisplayParsesOffersAndComposes)
{
    struct Case {
        int member;
        QString value;
        QString type, direction, speed; // shown at the start
        QString onOk;
    };
    // A type the member does not offer falls back to [None], and OK then gives an empty value
    // although direction and speed still show something. Direction and speed match ignoring case
    // and may be shortened: "me" becomes Medium. A missing speed shows as VerySlow and is written
    // out on OK.
    const Case cases[] = {
        {ScriptIds::HowToShow, "", "[None]", "Left", "VerySlow", ""},
        {ScriptIds::HowToShow, "SlideIn,Left", "SlideIn", "Left", "VerySlow", "SlideIn,Left,VerySlow"},
        {ScriptIds::HowToShow, "slideout,top,fast", "[None]", "Top", "Fast", ""},
        {ScriptIds::HowToHide, "SlideOut,TopRight,me", "SlideOut", "TopRight", "Medium", "SlideOut,TopRight,Medium"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        CDlgHowToDisplay dialog;
        dialog.m_nMemberId = c.member;
        dialog.m_strCaption = c.member == ScriptIds::HowToShow ? "HowToShow" : "HowToHide";
        dialog.m_strValue = c.value;
        run<CDlgHowToDisplay>(dialog, [&](CDlgHowToDisplay& d) {
            EXPECT_EQ(d.windowTitle(), d.m_strCaption);
            // Showing does not offer SlideOut and hiding does not offer SlideIn, so findText must
            // report -1.
            EXPECT_EQ(d.typeBox()->findText(c.member == ScriptIds::HowToShow ? "SlideOut" : "SlideIn"), -1);
            EXPECT_EQ(d.typeBox()->currentText(), c.type);
            EXPECT_EQ(d.directionBox()->currentText(), c.direction);
            EXPECT_EQ(d.speedBox()->currentText(), c.speed);
            EXPECT_EQ(d.directionBox()->isEnabled(), c.type != "[None]");
            return true;
        });
        EXPECT_EQ(dialog.m_strValue, c.onOk);
    }
}

TEST(ValueDialogs, MoveAndSizeAndSlideToFollowRelativeParts)
{
    CDlgMoveAndSizeParams move;
    move.m_strValue = "\"5\",3,10";
    run<CDlgMoveAndSizeParams>(move, [](CDlgMoveAndSizeParams& d) {
        EXPECT_TRUE(d.field(0).relative->isChecked());
        EXPECT_FALSE(d.field(1).relative->isChecked());
        EXPECT_EQ(d.field(2).edit->text(), "10") << "a shorter value keeps its parts";
        EXPECT_EQ(d.field(3).edit->text(), "0");
        d.field(0).down->click();
        EXPECT_EQ(d.field(0).edit->text(), "\"4\"");
        // Width made relative and stepped below 0 stays 0.
        d.field(2).relative->click();
        EXPECT_EQ(d.field(2).edit->text(), "\"10\"");
        // Twelve steps down from 10 would reach -2. The size field stops at 0, unlike the X field
        // of the slide dialog further down.
        for (int i = 0; i < 12; ++i)
            d.Step(2, -1);
        EXPECT_EQ(d.field(2).edit->text(), "\"0\"");
        // A plain field steps within its range.
        d.field(1).edit->setText("1000");
        d.field(1).up->click();
        EXPECT_EQ(d.field(1).edit->text(), "1000");
        // Typing quotes checks the box.
        d.field(3).edit->setText("\"7\"");
        EXPECT_TRUE(d.field(3).relative->isChecked());
        return true;
    });
    EXPECT_EQ(move.m_strValue, "\"4\",1000,\"0\",\"7\"");

    CDlgSlideToParams slide;
    slide.m_strValue = "\"0\",20,fa";
    run<CDlgSlideToParams>(slide, [](CDlgSlideToParams& d) {
        EXPECT_EQ(d.speedBox()->currentText(), "Fast");
        d.Step(0, -1);
        EXPECT_EQ(d.field(0).edit->text(), "\"-1\"") << "X may go below 0";
        d.speedBox()->setCurrentIndex(d.speedBox()->findText("Slow"));
        EXPECT_EQ(d.shownValue(), "\"-1\",20,Slow");
        return true;
    });
    EXPECT_EQ(slide.m_strValue, "\"-1\",20,Slow");
    // After a cancel the value must be exactly the one passed in, not a recomposed text.
    CDlgSlideToParams cancelled;
    cancelled.m_strValue = "1,2,Fast";
    EXPECT_EQ(run<CDlgSlideToParams>(cancelled, [](CDlgSlideToParams&) { return false; }), int(QDialog::Rejected));
    EXPECT_EQ(cancelled.m_strValue, "1,2,Fast");
}

TEST(ValueDialogs, ObjectSelectorKeepsNamesOnceAndATypedName)
{
    CDlgObjectSelector dialog;
    dialog.m_strValue = "Beta;Alpha;";
    dialog.m_bOptionAllowed = false;
    run<CDlgObjectSelector>(dialog, [](CDlgObjectSelector& d) {
        EXPECT_EQ(d.nameList()->count(), 2);
        EXPECT_FALSE(d.targetBox()->isEnabled());
        EXPECT_FALSE(d.addButton()->isEnabled());
        EXPECT_FALSE(d.removeButton()->isEnabled()) << "nothing selected";
        d.nameEdit()->setText("alpha");
        EXPECT_FALSE(d.addButton()->isEnabled()) << "already listed, ignoring case";
        // One new name among the typed ones is enough to enable the button; the listed name is
        // then skipped when adding.
        d.nameEdit()->setText("alpha;Gamma");
        EXPECT_TRUE(d.addButton()->isEnabled());
        d.addButton()->click();
        EXPECT_EQ(d.nameList()->count(), 3) << "only the new name";
        EXPECT_TRUE(d.nameEdit()->text().isEmpty());
        // Row 0 is Alpha although the value began with Beta, as the final value shows: Alpha is
        // the name that is gone.
        d.nameList()->item(0)->setSelected(true);
        d.removeButton()->click();
        d.nameEdit()->setText("Delta");
        return true;
    });
    EXPECT_EQ(dialog.m_strValue, "Beta;Gamma;Delta") << "the typed name is kept";
}

TEST(ValueDialogs, PasswordMustMatchExactlyAndIsMasked)
{
    RecordingMessageService messages;
    StringTable::add(IDS_PASSWORD_MISMATCH, "Could not verify password please reenter.");
    CDlgPasswordVerify dialog;
    int attempts = 0;
    run<CDlgPasswordVerify>(dialog, [&](CDlgPasswordVerify& d) {
        EXPECT_EQ(d.passwordEdit()->echoMode(), QLineEdit::Password);
        EXPECT_FALSE(d.okButton()->isEnabled());
        d.passwordEdit()->setText("Secret");
        d.verifyEdit()->setText("secret");
        // Two filled fields enable OK even when they differ. The comparison waits for accept.
        EXPECT_TRUE(d.okButton()->isEnabled());
        // Called directly to see the refusal while the callback still runs. The second accept,
        // from run, then meets matching texts and closes the dialog.
        d.accept();
        ++attempts;
        EXPECT_EQ(d.result(), int(QDialog::Rejected)) << "a mismatch keeps the dialog open";
        d.verifyEdit()->setText("Secret");
        return true;
    });
    EXPECT_EQ(attempts, 1);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown[0].text, StringTable::text(IDS_PASSWORD_MISMATCH));
    EXPECT_EQ(dialog.m_strValue, "Secret");
}

TEST(ValueDialogs, TextHelperPutsReferencesInPlaceOfTheSelection)
{
    CDlgTextHelper dialog;
    dialog.m_strValue = "Hello world";
    run<CDlgTextHelper>(dialog, [](CDlgTextHelper& d) {
        EXPECT_EQ(d.countLabel()->text(), "11");
        // textCursor returns a copy, so the selection of "world", from 6 to 11, takes effect only
        // through setTextCursor.
        QTextCursor c = d.textEdit()->textCursor();
        c.setPosition(6);
        c.setPosition(11, QTextCursor::KeepAnchor);
        d.textEdit()->setTextCursor(c);
        d.InsertVariable("Score");
        // 11 characters less the 5 selected plus 9 for the reference make 15. The cursor is left
        // behind the reference, so the next insertion follows it directly.
        EXPECT_EQ(d.countLabel()->text(), "15");
        d.InsertProperty("Button1", "Text");
        return true;
    });
    EXPECT_EQ(dialog.m_strValue, "Hello <<Score>><<Button1.Text>>");
    // Cancel is ignored while an object is being dragged.
    CDlgTextHelper dragging;
    // Shown without the runner, because reject itself is under test here and visibility tells
    // whether it went through.
    dragging.show();
    dragging.m_bDragging = true;
    dragging.reject();
    EXPECT_TRUE(dragging.isVisible());
    dragging.m_bDragging = false;
    dragging.reject();
    EXPECT_FALSE(dragging.isVisible());
}
