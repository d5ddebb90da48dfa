#pragma once

#include <QString>
#include <QStringList>

class CDrawObj;

// What the page and project commands need of the editor around them: the
// Object Editor's state, the Set Family Name dialog, the compile helper and
// the files named by to-do actions. The editor installs its own; the plain
// one answers as if no editor were there.
class PageCommandHooks
{
public:
    virtual ~PageCommandHooks() = default;

    // Whether the Object Editor window is the active window (Copy, Cut and Paste of objects are then its own).
    virtual bool isObjectEditorActive() const { return false; }
    // The Object Editor shows that nothing is selected.
    virtual void showNoSelection() {}
    // The Set Family Name dialog, offering the page's family names; false on Cancel.
    virtual bool askFamilyName(const QStringList& families, QString& name)
    {
        Q_UNUSED(families) Q_UNUSED(name)
        return false;
    }
    // The compile helper on an animation file copied into the project.
    virtual void startCompileHelper(const QString& file, const QString& objectName)
    {
        Q_UNUSED(file) Q_UNUSED(objectName)
    }
    // A double click opens the animator for an animation object: the
    // "Launch Animator" option, inverted while Ctrl is held.
    virtual bool launchAnimator() const { return false; }
    // Brings the animator editing the object to the front, or starts one.
    virtual void editAnimation(CDrawObj& obj) { Q_UNUSED(obj) }
    // With the "Show Default Property" option on: the Object Editor shows the
    // object's default property, opening its value helper when asked to.
    virtual void showDefaultProperty(CDrawObj& obj, const QString& property, bool openValueEditor)
    {
        Q_UNUSED(obj) Q_UNUSED(property) Q_UNUSED(openValueEditor)
    }
    // The files that the actions of a to-do text set as "filename".
    virtual QStringList toDoContentFiles(const QStringList& toDoLines);

    // The hooks in use (never null); `install` does not take ownership, null restores the plain ones.
    static PageCommandHooks& current();
    static void install(PageCommandHooks* hooks);
};
