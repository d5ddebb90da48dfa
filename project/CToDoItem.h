#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class CAppletDataWriter;
class CDocPage;

// One action of a condition's Then or Else list: set a property of an
// object, call one of its methods, or assign a value to a project variable.
class CToDoItem
{
public:
    CToDoItem() = default;

    // "enabled;variable;method;image;object.member=value" with T/F flags.
    QString GetStoredText() const;
    // The action as lists show it, with the compiled value.
    QString GetDisplayText() const;
    // The applet form: the display line without its enabled flag.
    QString GetAppletText() const;
    void CopyFrom(const CToDoItem& other) { *this = other; }
    bool Differs(const CToDoItem& other) const;

    // Takes the target's palette index and class from the page and compiles the value again.
    void Refresh(CDocPage* page);
    // The action targets the name or mentions it (outside quotes) in its value.
    bool References(const QString& name) const;
    // Renames the target and the value's mentions of `oldName`; with `checkOnly`
    // only tells whether there is anything to rename and changes nothing.
    bool ReplaceName(const QString& oldName, const QString& newName, bool checkOnly);
    // Copies the file a "filename" action names into the current project;
    // the value then names the copy.
    bool CopyContentFile(const QString& sourceProjectPath);
    // Recompiles the value into the compiled field; the normalised value is taken when `takeNormalized`.
    void CheckValue(bool takeNormalized);

    // Copies one content file for an action (the value, the target class id,
    // the source project's path) and gives the copy's name in the project;
    // installed by the program's start-up.
    using ContentFileCopier
        = std::function<bool(const QString& fileName, const QString& classId, const QString& sourceProjectPath, QString* newName)>;
    static void SetContentFileCopier(ContentFileCopier copier);
    static bool HasContentFileCopier();

    bool m_bVariable = false;
    bool m_bMethod = false;
    bool m_bEnabled = true;
    int m_nImage = -9;
    QString m_strObject;
    QString m_strMember;
    QString m_strValue;
    QString m_strCompiled;
    QString m_strClassId;
};
