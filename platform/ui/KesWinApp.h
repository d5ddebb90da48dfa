#pragma once

#include "platform/Profile.h"
#include "platform/ui/CommandLineInfo.h"
#include "platform/ui/CommandTarget.h"
#include "platform/ui/KesModal.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

class DocTemplate;
class Document;

// Application base shared by both programs: templates, the main window, the
// recent-file list and the profile. The QApplication itself is created by
// main(); this object is the last target of command routing.
class KesWinApp : public CommandTarget
{
public:
    explicit KesWinApp(const QString& profileKey);
    ~KesWinApp() override;

    static KesWinApp* instance();

    // False ends start-up.
    virtual bool InitInstance();
    // Runs at shut-down; returns the exit code.
    virtual int ExitInstance();
    virtual Document* OpenDocumentFile(const QString& path);
    // Asks every template's documents to save; false when one refuses.
    virtual bool SaveAllModified();
    // Closes every document of every template without asking.
    void CloseAllDocuments();

    void AddDocTemplate(DocTemplate* t); // owned
    const QList<DocTemplate*>& templates() const { return m_templates; }
    DocTemplate* templateForFile(const QString& path) const;

    QWidget* mainWindow() const { return m_mainWnd; }
    void setMainWindow(QWidget* w) { m_mainWnd = w; }

    // The arguments after the program name.
    QStringList arguments() const { return m_arguments; }
    void setArguments(const QStringList& args) { m_arguments = args; }
    // Runs the parsed shell command: a new document, an open, or nothing.
    virtual bool ProcessShellCommand(const CommandLineInfo& info);
    // File/New without a template choice: a new document of the first template.
    virtual void OnFileNew();

    // Runs pending events.
    static void ProcessMessages();

    // Profile access.
    Profile& profile() { return m_profile; }
    const Profile& profile() const { return m_profile; }
    int GetProfileInt(int sectionId, int keyId, int defaultValue) const { return m_profile.GetProfileInt(sectionId, keyId, defaultValue); }
    QString GetProfileString(int sectionId, int keyId, const QString& def = QString()) const { return m_profile.GetProfileString(sectionId, keyId, def); }
    bool WriteProfileInt(int sectionId, int keyId, int value) { return m_profile.WriteProfileInt(sectionId, keyId, value); }
    bool WriteProfileString(int sectionId, int keyId, const QString& value) { return m_profile.WriteProfileString(sectionId, keyId, value); }

    // The recent-file list ("Recent File List" section of the profile).
    // LoadStdProfileSettings creates it with room for `maxFiles` (0: none).
    void LoadStdProfileSettings(int maxFiles);
    bool hasRecentFileList() const { return m_recentMax > 0; }
    int recentFileMax() const { return m_recentMax; }
    QStringList recentFiles() const { return m_recent; }
    void AddToRecentFileList(const QString& path);
    void RemoveFromRecentFileList(int index);
    void WriteRecentFileList();
    // Discards the list (after writing it) so it can be created anew.
    void DiscardRecentFileList();

private:
    Profile m_profile;
    // Every dialog of the program stays on the screen.
    DialogScreenKeeper m_screenKeeper;
    QList<DocTemplate*> m_templates;
    QPointer<QWidget> m_mainWnd;
    QStringList m_arguments;
    QStringList m_recent;
    int m_recentMax = 0;
};
