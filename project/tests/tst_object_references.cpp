/*
 * Plants one object's name in other objects' conditions, actions and drag lists, runs a page-wide
 * operation and reads back the stored and compiled text. Renaming and deleting both go through
 * RenameReferences, where the new name ~delete~ turns replacing into removing. Names are matched
 * without regard to case, while the same word inside a quoted literal must stay untouched.
 * Upgrading and compiling depend on the objects, properties and families the page has at that
 * moment, so the tests set those up first.
 */
#include "PageFixture.h"

#include "project/CExprValidator.h"
#include "project/UpdateHints.h"

namespace {

class References : public PageFixture
{
protected:
    void TearDown() override
    {
        // The provider is static and the last test stores a lambda holding its page pointer, so it
        // is cleared before the base teardown runs; otherwise a later compile could reach a dead
        // page.
        CExprCompiler::SetActivePageProvider(nullptr);
        PageFixture::TearDown();
    }

    static QStringList conditions(CDrawObj* obj, const char* event = "Click")
    {
        QStringList names;
        obj->GetConditionNames(QString::fromLatin1(event), names);
        return names;
    }
    static CToDoList* doAlways(CDrawObj* obj, bool thenList = true)
    {
        return obj->GetActionList(QStringLiteral("Click"), QStringLiteral("Do Always"), thenList);
    }
    // Reduces the recorded hints to a sorted list of distinct names, so an object hinted twice
    // counts once and the order of notification does not matter. Names are read when this is
    // called, so a renamed object appears under its new name. The cast relies on
    // ObjectEventsChanged carrying a CDrawObj.
    static QStringList hintedObjects(const HintRecorder& views)
    {
        QStringList names;
        for (int i = 0; i < views.hints.size(); ++i)
            if (views.hints[i] == UpdateHint::ObjectEventsChanged && views.objects[i])
                names << static_cast<CDrawObj*>(views.objects[i])->GetName();
        names.removeDuplicates();
        names.sort();
        return names;
    }
};

TEST_F(References, RenamingAnObjectRewritesOtherObjectsAndSurvivesReopening)
{
    newProject();
    CDocPage* page = open(page1);
    CDrawObj* button = place(page, BuiltinClassIds::PushBtn, rectOf(0, 0, 80, 26), QStringLiteral("Button1"));
    CDrawObj* target = place(page, BuiltinClassIds::PushBtn, rectOf(0, 40, 80, 26), QStringLiteral("Target"));
    CDrawObj* text = place(page, BuiltinClassIds::Text, rectOf(0, 80, 200, 30), QStringLiteral("Text1"));
    CDrawObj* quiet = place(page, BuiltinClassIds::Text, rectOf(0, 120, 200, 30), QStringLiteral("Quiet"));
    const QString click = QStringLiteral("Click");
    text->AddEvent(click);
    // The same word appears twice, as a reference on the left and as a literal on the right; a
    // rename may touch the left one alone.
    text->AddCondition(click, QStringLiteral("Button1.Text == \"Button1\""), true);
    // The target and the value both name the button, the value in lower case, so the object field
    // and the expression each have to be rewritten.
    text->AddDefaultAction(click, QStringLiteral("Button1"), QStringLiteral("Text"), QStringLiteral("button1.Text & \"!\""),
                           button->GetClassIdText());
    button->AddEvent(click);
    button->AddDefaultAction(click, QStringLiteral("Button1"), QStringLiteral("Visible"), QStringLiteral("False"), button->GetClassIdText());
    quiet->AddEvent(click);
    quiet->AddDefaultAction(click, QStringLiteral("Quiet"), QStringLiteral("Text"), QStringLiteral("\"Button1\""), QString());
    ASSERT_TRUE(setTextProperty(target, QStringLiteral("CanBeDraggedTo"), QStringLiteral("Button1;Text1")));
    EXPECT_TRUE(page->IsNameReferenced(QStringLiteral("Button1")));
    EXPECT_FALSE(button->ReferencesName(QStringLiteral("Button1"))) << "an object does not refer to itself";
    EXPECT_TRUE(target->ReferencesName(QStringLiteral("button1")));

    HintRecorder views;
    page->AddView(&views);
    // The object's own name is assigned directly; RenameReferences is then told the old and the
    // new name and rewrites the mentions of it.
    button->m_strName = QStringLiteral("Go");
    EXPECT_TRUE(page->RenameReferences(1, QStringLiteral("Button1"), QStringLiteral("Go")));
    page->RemoveView(&views);
    // The button is in the list because its own action targets it, although ReferencesName does
    // not count that as a reference. Quiet, which has the word as quoted text, gets no hint.
    EXPECT_EQ(hintedObjects(views), (QStringList{QStringLiteral("Go"), QStringLiteral("Target"), QStringLiteral("Text1")}));

    EXPECT_EQ(conditions(text), (QStringList{QStringLiteral("Do Always"), QStringLiteral("Go.Text == \"Button1\"")}));
    const CCondition* renamed = text->FindEvents(click)->m_conditions.at(1);
    // The operator comes first, then the right operand, then the left. S marks text and V a
    // reference, each followed by the length in hexadecimal: Button1 and Go.Text both have 7
    // characters.
    EXPECT_EQ(renamed->m_strCompiled, QStringLiteral("{=S7 Button1 V7 Go.Text }")) << "compiled again";
    ASSERT_TRUE(doAlways(text) && doAlways(text)->size() == 1);
    EXPECT_EQ(doAlways(text)->at(0)->m_strObject, QStringLiteral("Go"));
    EXPECT_EQ(doAlways(text)->at(0)->m_strValue, QStringLiteral("Go.Text & \"!\""));
    EXPECT_EQ(doAlways(button)->at(0)->m_strObject, QStringLiteral("Go"));
    EXPECT_EQ(doAlways(quiet)->at(0)->m_strValue, QStringLiteral("\"Button1\""));
    EXPECT_EQ(textProperty(target, QStringLiteral("CanBeDraggedTo")), QStringLiteral("Go;Text1"));
    EXPECT_FALSE(page->IsNameReferenced(QStringLiteral("Button1")));
    EXPECT_TRUE(page->IsNameReferenced(QStringLiteral("Go")));

    QStringList before;
    text->WriteToDoList(before);
    const QString path = file(QStringLiteral("refs.plv"));
    saveAndClose(path);
    reopen(path);
    page = open(page1);
    ASSERT_TRUE(page);
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(QLatin1Char('\n')).toStdString();
    CDrawObj* loaded = page->FindObject(QStringLiteral("Text1"));
    ASSERT_TRUE(loaded);
    QStringList after;
    loaded->WriteToDoList(after);
    EXPECT_EQ(after, before);
    EXPECT_EQ(conditions(loaded), conditions(text = loaded));
    EXPECT_TRUE(page->IsNameReferenced(QStringLiteral("Go")));
}

TEST_F(References, DeletingAnObjectRemovesWhatMentionsIt)
{
    newProject();
    CDocPage* page = open(page1);
    place(page, BuiltinClassIds::PushBtn, rectOf(0, 0, 80, 26), QStringLiteral("Button1"));
    // Whole entries between semicolons are compared, and a removed entry takes one separator with
    // it: A;Button1;B becomes A;B, and a sole entry leaves an empty value. Button10 merely begins
    // with the name and stays.
    const struct {
        const char* name;
        const char* before;
        const char* after;
    } drags[] = {
        {"D1", "Button1;Button2", "Button2"},
        {"D2", "Button2;Button1", "Button2"},
        {"D3", "A;Button1;B", "A;B"},
        {"D4", "Button1", ""},
        {"D5", "Button10;B", "Button10;B"},
    };
    for (const auto& d : drags) {
        CDrawObj* obj = place(page, BuiltinClassIds::PushBtn, rectOf(100, 0, 80, 26), QString::fromLatin1(d.name));
        ASSERT_TRUE(setTextProperty(obj, QStringLiteral("CanBeDraggedTo"), QString::fromLatin1(d.before)));
    }
    CDrawObj* text = place(page, BuiltinClassIds::Text, rectOf(0, 80, 200, 30), QStringLiteral("Text1"));
    const QString click = QStringLiteral("Click");
    text->AddEvent(click);
    // This condition refers to the button and goes; the next one has the name as a literal and
    // stays.
    text->AddCondition(click, QStringLiteral("Button1.Visible == true"), true);
    text->AddCondition(click, QStringLiteral("\"Button1\" == Text1.Text"), true);
    for (const char* value : {"Button1.Text", "\"Button1\"", "1"})
        text->AddDefaultAction(click, QStringLiteral("Text1"), QStringLiteral("Text"), QString::fromLatin1(value), QString());
    // This action goes because of its target, the Button1.Text one above because of its value. Of
    // four actions two are left, in their old order.
    text->AddDefaultAction(click, QStringLiteral("button1"), QStringLiteral("Left"), QStringLiteral("1"), QString());

    HintRecorder views;
    page->AddView(&views);
    EXPECT_TRUE(page->RenameReferences(0, QStringLiteral("Button1"), QStringLiteral("~delete~")));
    page->RemoveView(&views);
    for (const auto& d : drags)
        EXPECT_EQ(textProperty(page->FindObject(QString::fromLatin1(d.name)), QStringLiteral("CanBeDraggedTo")), QString::fromLatin1(d.after))
            << d.before;
    EXPECT_FALSE(hintedObjects(views).contains(QStringLiteral("D5"))) << "an untouched value causes no hint";
    EXPECT_EQ(conditions(text), (QStringList{QStringLiteral("Do Always"), QStringLiteral("\"Button1\" == Text1.Text")}));
    ASSERT_TRUE(doAlways(text));
    QStringList values;
    for (const CToDoItem* item : *doAlways(text))
        values << item->m_strValue;
    EXPECT_EQ(values, (QStringList{QStringLiteral("\"Button1\""), QStringLiteral("1")}));
    EXPECT_FALSE(page->IsNameReferenced(QStringLiteral("Button1")));
}

TEST_F(References, UpgradingRefreshesThenActionsFromThePage)
{
    newProject();
    CDocPage* page = open(page1);
    CDrawObj* button = place(page, BuiltinClassIds::PushBtn, rectOf(0, 0, 80, 26), QStringLiteral("Button1"));
    CDrawObj* text = place(page, BuiltinClassIds::Text, rectOf(0, 80, 200, 30), QStringLiteral("Text1"));
    // In "3;1;T;Do Always" the first two numbers count the Then and Else actions. Each action
    // takes three lines: the fields with image index and target=value, the compiled form, and the
    // class id. The stale -9, the compiled x and the empty class id are what upgrading has to
    // replace.
    text->ReadToDoList({QStringLiteral("1"), QStringLiteral("1;T;Click"), QStringLiteral("3;1;T;Do Always"), QStringLiteral("{S9 Do Always }"),
                        QStringLiteral("T;F;F;-9;Button1.displayEffect=SlideIn,Left,Fast"), QStringLiteral("T;x"), QString(),
                        QStringLiteral("T;F;F;-9;Button1.displayEffect=SlideIn,Left"), QStringLiteral("T;x"), QString(),
                        QStringLiteral("T;F;F;-9;Missing.Text=a,b,c"), QStringLiteral("T;x"), QString(),
                        QStringLiteral("T;F;F;-9;Button1.Left=a,b,c"), QStringLiteral("T;x"), QString()});
    page->UpgradeObjects();
    CToDoList* then = doAlways(text);
    ASSERT_TRUE(then && then->size() == 3);
    // Three comma-separated parts are turned into a quoted literal, while the two-part value below
    // keeps its text. The compiled lengths are 17 and 12 characters, written 11 and C.
    EXPECT_EQ(then->at(0)->m_strValue, QStringLiteral("\"SlideIn,Left,Fast\""));
    EXPECT_EQ(then->at(0)->m_strCompiled, QStringLiteral("{S11 SlideIn,Left,Fast }"));
    EXPECT_EQ(then->at(0)->m_nImage, button->GetPaletteIndex());
    EXPECT_EQ(then->at(0)->m_strClassId, button->GetClassIdText());
    EXPECT_EQ(then->at(1)->m_strValue, QStringLiteral("SlideIn,Left"));
    EXPECT_EQ(then->at(1)->m_strCompiled, QStringLiteral("{SC SlideIn,Left }"));
    EXPECT_EQ(then->at(2)->m_strObject, QStringLiteral("Missing"));
    EXPECT_EQ(then->at(2)->m_nImage, -9) << "no target on the page: left as it was";
    // The target of this action is on the page, so its unchanged text does not come from a failed
    // lookup.
    CToDoList* otherwise = doAlways(text, false);
    ASSERT_TRUE(otherwise && otherwise->size() == 1);
    EXPECT_EQ(otherwise->at(0)->m_strValue, QStringLiteral("a,b,c")) << "Else actions are not refreshed";
}

TEST_F(References, DottedNamesAreReferencesOnlyWhenThePageHasThem)
{
    newProject();
    CDocPage* page = open(page1);
    place(page, BuiltinClassIds::PushBtn, rectOf(0, 0, 80, 26), QStringLiteral("Button1"));
    page->AddFamilyName(QStringLiteral("Choices"));
    // Gives the compiler the page whose objects and families decide the cases below; the captured
    // pointer must stay valid until TearDown clears the provider.
    CExprCompiler::SetActivePageProvider([page] { return page; });
    // An existing object with a known property compiles to V, with an unknown property to S. A
    // family name is enough for V whatever follows the dot, and an unknown first part gives S.
    // Spelling is kept as typed. Lengths are hexadecimal: Choices.Anything has 16 characters,
    // hence V10.
    const struct {
        const char* text;
        const char* compiled;
    } cases[] = {
        {"Button1.Text == 1", "{=I1 VC Button1.Text }"},
        {"BUTTON1.TEXT == 1", "{=I1 VC BUTTON1.TEXT }"},
        {"Button1.Nope == 1", "{=I1 SC Button1.Nope }"},
        {"Choices.Anything == 1", "{=I1 V10 Choices.Anything }"},
        {"Other.Text", "{SA Other.Text }"},
    };
    for (const auto& c : cases) {
        CExprValidator validator;
        validator.Check(QString::fromLatin1(c.text));
        QString compiled;
        validator.GetCompiledText(compiled);
        EXPECT_EQ(compiled, QString::fromLatin1(c.compiled)) << c.text;
    }
}

} // namespace
