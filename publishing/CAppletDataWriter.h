#pragma once

#include "platform/KesSafeFile.h"
#include "platform/gdi/KesFont.h"
#include "platform/storage/Storage.h"
#include "publishing/CDdfGenerator.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class KesProperty;
class KesPropertySection;
class CAppletDataWriter;

// The applet settings that reach the HTML page.
struct AppletPageSettings {
    int width = 640;
    int height = 480;
    bool codeBase = false;
    QString codeBasePath;
    bool progressiveRendering = false;
    int framesPerSecond = 15;
    QString startupMessage;
    QString appletColor = QStringLiteral("192, 192, 192");
    QString statusMessage;
};

// What the writer reads of the open project: the four sub-storages of the
// project file as the save has just written them, the global variables
// (name and initial value, in list order), the applet settings, and two
// services of the page model.
struct AppletProjectSource {
    StoragePtr project;
    StoragePtr application;
    StoragePtr windowRoot;
    StoragePtr pageRoot;
    QList<QPair<QString, QString>> variables;
    AppletPageSettings settings;
    // The applet form of a stored to-do list (one text per line, each
    // ending with "\n"); reports each enabled action to the writer.
    std::function<QStringList(const QStringList& stored, CAppletDataWriter& writer)> toDoToApplet;
    // The registered name of a control class the kind table does not know; empty when unknown.
    std::function<QString(const QString& clsid)> registeredClassName;

    bool isComplete() const { return project && application && windowRoot && pageRoot; }
};

// Writes the applet data file (the project path with extension "VQS") and
// the HTML page that starts the applet, from the property sets of the open
// project file; collects on the way what the cabinet directive file needs.
class CAppletDataWriter
{
public:
    CAppletDataWriter() = default;
    explicit CAppletDataWriter(AppletProjectSource source);
    ~CAppletDataWriter();
    CAppletDataWriter(const CAppletDataWriter&) = delete;
    CAppletDataWriter& operator=(const CAppletDataWriter&) = delete;

    // Creates the data file and the page file (".html", or ".htm" when the
    // former may not be written). An existing page is read first: what lies
    // outside its applet block is kept. True only when both files are open.
    bool Open(const QString& projectPath, int mode = 0);
    // Writes the data file and the page; returns 1.
    int Write();
    // Closes both files; false when one of them could not be written whole.
    bool Close();
    QString dataPath() const { return m_strDataPath; }
    QString pagePath() const { return m_strPagePath; }
    QString error() const { return m_strError; }
    // Open refused a file that is a link leading out of the project's folder.
    bool refusedLink() const { return m_bRefusedLink; }

    // `action` is an action's member, "=" and its raw value. A text without "=" is ignored.
    void CheckActionEffect(const QString& action);
    // A display effect needs EFF_1, and EFF_2 unless it is one of the four basic effects.
    void CheckDisplayEffect(const QString& name, const QString& value);

    bool IsMacroUsed(const QString& macro) const { return m_ddf.IsMacroSet(macro); }
    QSet<QString> macros() const;
    CDdfGenerator& ddf() { return m_ddf; }

    // The applet block and the whole page for a start page.
    QStringList AppletBlock(const QString& startPage) const;
    // The page text for a start page, keeping what an existing page holds
    // outside the markers of its applet block.
    static QByteArray MergePage(const QByteArray& existing, const QStringList& block);

    // Every CR LF becomes a backslash and LF; only when there is none, every LF does.
    static QString EscapeLineBreaks(const QString& text);
    // Safe inside a double-quoted HTML attribute and outside any comment.
    static QString EscapeHtml(const QString& text);

private:
    enum class SectionKind { Page, Control, Common, Nested };
    int WriteSection(const KesPropertySection& section, SectionKind kind, bool countOnly);
    int WriteProperty(const KesPropertySection& section, const KesProperty& p, const QString& lineName, bool countOnly,
                      bool common);
    int WriteToDo(const KesPropertySection& section, const KesProperty& p, bool countOnly);
    int WriteNumber(const QString& name, quint32 type, const QByteArray& raw, bool countOnly);
    int WriteText(const QString& name, const QString& value, bool countOnly);
    int WriteFontBlob(const QString& name, const KesProperty& p, bool countOnly);
    int WriteNestedSet(const QString& name, const KesProperty& p, bool countOnly);
    void collectFontMember(const KesPropertySection& section, const KesProperty& p, const QString& name);
    QString pageNameOf(quint32 pageId) const;
    void line(const QString& text);
    void WriteAppletHtml(const QString& startPage);

    AppletProjectSource m_src;
    QString m_strDataPath;
    QString m_strPagePath;
    QString m_strError;
    bool m_bRefusedLink = false;
    QByteArray m_existingPage;
    std::unique_ptr<KesSafeFile> m_dataFile;
    std::unique_ptr<KesSafeFile> m_pageFile;
    QByteArray m_data;
    QStringList m_pageBlock;
    bool m_bOpen = false;
    bool m_bPageWritten = false;
    bool m_bJavaObject = false;
    bool m_bAnimationObject = false;
    bool m_bFontCollecting = false;
    std::unique_ptr<KesLogFont> m_pFont;
    StoragePtr m_currentPage;
    quint32 m_nCurrentPageId = 0;
    CDdfGenerator m_ddf;
};
