/*
 * Ties document templates, the list of recent files and start-up commands together behind one
 * application object reachable through instance(). Opening a path first looks through the
 * documents already open, then asks a matching template, and a failed open also drops the path
 * from the recent list. That list lives in memory between LoadStdProfileSettings and
 * WriteRecentFileList, with the newest file first; a maximum of 0 means there is no list.
 */
#include "platform/ui/KesWinApp.h"

#include "platform/KesFile.h"
#include "platform/KesString.h"
#include "platform/MessagePump.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {
KesWinApp* g_app = nullptr;
const QString kRecentSection = QStringLiteral("Recent File List");
}

KesWinApp::KesWinApp(const QString& profileKey) : m_profile(profileKey)
{
    g_app = this;
    // The filter is installed only when the QApplication already exists, so main() has to create
    // that first.
    if (qApp)
        qApp->installEventFilter(&m_screenKeeper);
}

KesWinApp::~KesWinApp()
{
    if (qApp)
        qApp->removeEventFilter(&m_screenKeeper);
    // The templates go while g_app is still set, so instance() keeps working during their
    // destruction.
    qDeleteAll(m_templates);
    m_templates.clear();
    if (g_app == this)
        g_app = nullptr;
}

KesWinApp* KesWinApp::instance() { return g_app; }

bool KesWinApp::InitInstance() { return true; }

int KesWinApp::ExitInstance()
{
    if (hasRecentFileList())
        WriteRecentFileList();
    return 0;
}

DocTemplate* KesWinApp::templateForFile(const QString& path) const
{
    for (DocTemplate* t : m_templates)
        if (t->MatchesFile(path))
            return t;
    // With no match the first template added takes the file, so the order of AddDocTemplate calls
    // matters.
    return m_templates.isEmpty() ? nullptr : m_templates.first();
}

Document* KesWinApp::OpenDocumentFile(const QString& path)
{
    // A document already open on this file is only brought forward.
    for (DocTemplate* t : m_templates)
        for (Document* d : t->documents())
            if (!d->GetPathName().isEmpty() && KesString::PathsEqual(d->GetPathName(), path)) {
                if (d->frame()) {
                    d->frame()->show();
                    d->frame()->raise();
                }
                return d;
            }
    DocTemplate* t = templateForFile(path);
    if (!t)
        return nullptr;
    Document* doc = t->OpenDocumentFile(path);
    // A path not in the list gives index -1, which RemoveFromRecentFileList ignores.
    if (!doc)
        RemoveFromRecentFileList(int(m_recent.indexOf(path)));
    return doc;
}

bool KesWinApp::SaveAllModified()
{
    // Stops at the first refusal; templates asked earlier have been through their saving by then.
    for (DocTemplate* t : m_templates)
        if (!t->SaveAllModified())
            return false;
    return true;
}

void KesWinApp::CloseAllDocuments()
{
    for (DocTemplate* t : m_templates)
        t->CloseAllDocuments();
}

void KesWinApp::AddDocTemplate(DocTemplate* t) { m_templates.append(t); }

bool KesWinApp::ProcessShellCommand(const CommandLineInfo& info)
{
    switch (info.m_nShellCommand) {
    case CommandLineInfo::FileNew:
        OnFileNew();
        return true;
    case CommandLineInfo::FileOpen:
    case CommandLineInfo::FileDDE:
        // Without a file name, FileDDE still counts as success while FileOpen fails.
        if (info.m_strFileName.isEmpty())
            return info.m_nShellCommand == CommandLineInfo::FileDDE;
        return OpenDocumentFile(info.m_strFileName) != nullptr;
    case CommandLineInfo::AppUnregister:
    case CommandLineInfo::FilePrint:
    case CommandLineInfo::FilePrintTo:
        return false;
    case CommandLineInfo::FileNothing:
        return true;
    }
    return true;
}

void KesWinApp::OnFileNew()
{
    if (!m_templates.isEmpty())
        m_templates.first()->OpenDocumentFile(QString());
}

void KesWinApp::ProcessMessages() { MessagePump::current()->processMessages(); }

void KesWinApp::LoadStdProfileSettings(int maxFiles)
{
    m_recentMax = qBound(0, maxFiles, 16);
    m_recent.clear();
    // Empty slots are skipped, so File1 and File3 load as the first two entries.
    for (int i = 1; i <= m_recentMax; ++i) {
        const QString f = m_profile.GetProfileString(kRecentSection, QStringLiteral("File%1").arg(i));
        if (!f.isEmpty())
            m_recent.append(f);
    }
}

void KesWinApp::AddToRecentFileList(const QString& path)
{
    if (m_recentMax <= 0 || path.isEmpty())
        return;
    const QString full = QFileInfo(path).absoluteFilePath();
    // Walks backwards so that a removal does not shift entries still to be checked. With room for
    // three, adding C to A, B, C gives C, A, B.
    for (int i = int(m_recent.size()) - 1; i >= 0; --i)
        if (KesString::PathsEqual(m_recent[i], full))
            m_recent.removeAt(i);
    m_recent.prepend(full);
    while (m_recent.size() > m_recentMax)
        m_recent.removeLast();
}

void KesWinApp::RemoveFromRecentFileList(int index)
{
    if (index >= 0 && index < m_recent.size())
        m_recent.removeAt(index);
}

void KesWinApp::WriteRecentFileList()
{
    // Slots past the end are written as empty text, which clears entries of a formerly longer
    // list: two files with a maximum of four blank File3 and File4.
    for (int i = 1; i <= qMax(m_recentMax, int(m_recent.size())); ++i)
        m_profile.WriteProfileString(kRecentSection, QStringLiteral("File%1").arg(i), m_recent.value(i - 1));
}

void KesWinApp::DiscardRecentFileList()
{
    if (!hasRecentFileList())
        return;
    // Written before clearing, since with the maximum at 0 ExitInstance no longer writes the list.
    WriteRecentFileList();
    m_recent.clear();
    m_recentMax = 0;
}
