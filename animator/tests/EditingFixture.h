#pragma once

#include "AnimatorFixture.h"

#include "animation/CAnimText.h"
#include "animation/CObjectList.h"
#include "animation/PropIds.h"
#include "animoutput/CAnimationTextFileIO.h"

#include <QAction>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include <functional>

// An animator started through its own start-up with the real animation
// file layer, holding a saved animation "Movie" of a few objects.
class EditingTest : public AnimatorTest
{
protected:
    void SetUp() override
    {
        AnimatorTest::SetUp();
        CAnimatorApp::SetFileIOFactory([] { return std::make_unique<CAnimationTextFileIO>(); });
        folder = TestEnv::scratchDir() + "/movie";
        QDir().mkpath(folder);
        start({});
        ASSERT_TRUE(doc().NewAnimation(folder, "Movie", 400, 300));
        frame().SwitchMenu(true);
        title = add(CAnimObject::ClassText, "Title", CRect(10, 10, 60, 30));
        add(CAnimObject::ClassText, "Logo", CRect(100, 10, 160, 30));
        add(CAnimObject::ClassText, "Logo2", CRect(200, 10, 260, 30));
        add(CAnimObject::ClassAudio, "Sound", CRect(300, 10, 340, 50));
        select(title);
        ASSERT_TRUE(doc().Save());
    }
    CAnimObject* add(int classId, const char* name, const CRect& rect)
    {
        CAnimObject* o = doc().NewObject(classId, rect);
        o->SetName(QString::fromLatin1(name));
        doc().AddObject(o);
        o->PlaceAt(rect);
        return o;
    }
    bool ApplyRecordText(int id, const char* text, CAnimObject* o = nullptr)
    {
        CPropRecordArray records;
        records.Add(id, QString::fromLatin1(text));
        return (o ? o : title)->SetPropRecords(records);
    }
    void select(CAnimObject* o)
    {
        doc().DeselectAllObjects();
        doc().SelectObject(o);
    }
    // The animation as the file layer writes it.
    QByteArray saved()
    {
        EXPECT_TRUE(doc().Save());
        QFile f(doc().GetAnimationPath());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }
    // The popup of the menu bar's menu `top` whose title is `title`.
    QMenu* popup(const QString& top, const QString& title)
    {
        QMenu* menu = frame().menuNamed(top);
        if (!menu)
            return nullptr;
        for (QAction* a : menu->actions())
            if (a->menu() && a->text() == title)
                return a->menu();
        return nullptr;
    }
    // Opens the popup as a user would (its items are filled and updated
    // before it shows) and triggers the item with this text.
    bool chooseFromMenu(QMenu* menu, const QString& text)
    {
        if (!menu)
            return false;
        menu->popup(QPoint(0, 0));
        QAction* chosen = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == text)
                chosen = a;
        const bool enabled = chosen && chosen->isEnabled();
        menu->hide();
        if (enabled)
            chosen->trigger();
        return enabled;
    }
    QStringList itemTexts(QMenu* menu)
    {
        menu->popup(QPoint(0, 0));
        QStringList out;
        for (QAction* a : menu->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->text());
        menu->hide();
        return out;
    }
    static QLineEdit* edit(QDialog& d, const char* name) { return d.findChild<QLineEdit*>(QString::fromLatin1(name)); }

    QString folder;
    CAnimObject* title = nullptr;
};
