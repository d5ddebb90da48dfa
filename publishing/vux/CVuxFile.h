#pragma once

#include "publishing/VuxText.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class CDocPage;
class CDocProject;
class CDrawObj;
class CProjItemPage;

// Writes the open project as Vux exchange text and reads such text into it.
// Writing builds the whole text first, leaving out (and naming) any item the
// format cannot carry; the file is written under a temporary name and renamed. Reading
// checks the whole text first (Vux::Read) and changes nothing when it is
// damaged; only then are the steps applied to the project.
class CVuxFile
{
public:
    // `path`'s extension becomes "vux" for writing; the importer is given its file.
    explicit CVuxFile(const QString& path);

    QString path() const { return m_strPath; }
    QString firstPage() const { return m_strFirstPage; }

    // Writes the file; false after a message when it cannot be written. Items
    // the format cannot carry are named in a message after the writing.
    bool Write();
    // The text Write would write and the items it leaves out; false without a project.
    bool BuildText(QByteArray& text, QStringList& leftOut);

    // The wizard finished: imports, renames the wizard's provisional names,
    // deletes the temporary files it lists and refreshes the views.
    bool ImportAndRefresh(const QString& file);
    // Content for the active document: imports and deletes, nothing more,
    // and no message when the file cannot be opened.
    bool Import(const QString& file);

    // Every imported object is selected on its page (the import goes into an open page).
    bool m_bSelectImportedObjects = false;
    // Folders besides the exchange file's own that content may be copied
    // from (the wizard's installation folder).
    QStringList m_contentSourceFolders;
    // The id of a page that gives up its name to an imported page of the
    // same name (the empty start page of a project made for the import).
    quint32 m_nYieldingPageId = 0;

    // Run after ImportAndRefresh: the editor rebuilds the active page's
    // object tree, expands it and reloads the Object Editor.
    static void SetRefreshHook(std::function<void()> hook);

private:
    bool importFile(const QString& file, bool refresh);
    bool apply(const Vux::Script& script, const QString& file, bool rename);
    void renameWizardNames();
    static void dropUnknownClasses(Vux::Script& script);
    void yieldPageName(const QString& name, QSet<QString>& pageNames);

    QString m_strPath;
    QString m_strFirstPage;
    CDocProject* m_pProject = nullptr;

    // Import state, carried from one section to the next.
    CProjItemPage* m_pPageItem = nullptr;
    CDocPage* m_pPage = nullptr;
    CDrawObj* m_pObject = nullptr;
    QString m_strTypeName;
    QString m_strClassId;
    QString m_strEvent;
    QString m_strCondition;
    QStringList m_namesRead;
    QStringList m_filesToDelete;
    QStringList m_conditionsSeen;
    CDocPage* targetPage() const;
};
