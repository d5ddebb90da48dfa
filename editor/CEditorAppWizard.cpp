// File/Pivra Wizard: the outside wizard library, called once through its
// "StartWizard" entry.
#include "editor/CDlgNewProject.h"
#include "editor/CEditorApp.h"
#include "editor/CMDIPage.h"
#include "editor/CMDIProject.h"
#include "editor/CMainFrame.h"
#include "editor/CVuxWizardImport.h"
#include "editor/EditorIds.h"
#include "editor/ShellIds.h"
#include "editor/WizardParams.h"
#include "platform/KesFile.h"
#include "platform/KesString.h"
#include "platform/KesTempName.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"
#include "project/CDocProject.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QTemporaryDir>

#include <cstring>

namespace {
void setText(char* field, std::size_t size, const QString& text)
{
    const QByteArray bytes = text.toUtf8().left(int(size) - 1);
    std::memcpy(field, bytes.constData(), std::size_t(bytes.size()));
    field[bytes.size()] = '\0';
}

QString text(const char* field, std::size_t size) { return QString::fromUtf8(field, int(qstrnlen(field, size))); }
}

QString CEditorApp::DefaultWizardLibrary()
{
    // The build tree and the installed layout put the wizard library here.
    const QDir programs(QCoreApplication::applicationDirPath());
    for (const QString& candidate : {QStringLiteral("../tools/wizard/libpivrawizard.so"),
                                     QStringLiteral("../lib/korvex/libpivrawizard.so")})
        if (QFileInfo(programs.filePath(candidate)).isFile())
            return QFileInfo(programs.filePath(candidate)).canonicalFilePath();
    return QString();
}

void CEditorApp::OnPivraWizard()
{
    QString library = profile().GetProfileString(QStringLiteral("Application"), QStringLiteral("Wizard Path"));
    if (library.isEmpty())
        library = DefaultWizardLibrary();
    QLibrary wizard(library);
    auto start = library.isEmpty() ? nullptr : reinterpret_cast<StartWizardEntry>(wizard.resolve("StartWizard"));
    if (!start) {
        // The choice the start-up dialog offers first must not end in silence.
        Messages::boxText(library.isEmpty()
                              ? QStringLiteral("The Pivra Wizard cannot run: its library was not found beside the program, "
                                               "and no \"Wizard Path\" is set.")
                              : QStringLiteral("The Pivra Wizard cannot run: %1 (%2).").arg(library, wizard.errorString()),
                          MB_OK | MB_ICONEXCLAMATION);
        return;
    }

    // The exchange file lives in a folder only this user can enter, so no
    // one can put a file of their own in its place while the wizard runs.
    QTemporaryDir exchangeFolder(KesTempName::Pattern(QDir::tempPath(), QStringLiteral("korvex-wizard")));
    if (!exchangeFolder.isValid())
        return;
    QFile::setPermissions(exchangeFolder.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QString exchange = KesFile::GetTempFileName(exchangeFolder.path(), QStringLiteral("wiz"), QStringLiteral("vux"));
    if (exchange.isEmpty())
        return;

    auto params = std::make_unique<WizardParams>();
    std::memset(params.get(), 0, sizeof(WizardParams));
    params->size = sizeof(WizardParams);
    setText(params->exchangeFile, sizeof params->exchangeFile, exchange);
    setText(params->exchangeToolPath, sizeof params->exchangeToolPath,
            profile().GetProfileString(QStringLiteral("Application"), QStringLiteral("Vux Path")));
    QWidget* active = m_mainFrame ? dynamic_cast<QWidget*>(m_mainFrame->activeChildFrame()) : nullptr;
    params->context = !CDocProject::GetCurrent() ? 0 : dynamic_cast<CMDIProject*>(active) ? 1 : dynamic_cast<CMDIPage*>(active) ? 2 : 0;
    const QString base = profile().GetProfileString(QStringLiteral("Base Directory"), QStringLiteral("File New"), QDir::currentPath());
    setText(params->baseFolder, sizeof params->baseFolder, KesString(base).MakePathString());

    const int result = start(params.get());
    const int context = int(params->context);
    auto* pageWindow = dynamic_cast<CMDIPage*>(active);
    CDocPage* activePage = context == 2 && pageWindow ? pageWindow->page() : nullptr;
    if (result != kWizardFinish || context != 0) {
        // Content for the open project or page comes in through the exchange text.
        CVuxWizardImport::Run(*this, result, exchange, context, activePage, library);
        return;
    }

    // The wizard's answer is checked like a name typed into the New Project dialog.
    const QString folder = text(params->baseFolder, sizeof params->baseFolder);
    const QString name = text(params->projectName, sizeof params->projectName);
    const QString trimmed = name.trimmed();
    if (!CDlgNewProject::IsValidFileName(name) || trimmed.isEmpty() || trimmed == QLatin1String(".")
        || trimmed == QLatin1String("..")) {
        Messages::box(IDS_NOT_VALID_PROJECT_NAME, MB_ICONEXCLAMATION);
        return;
    }
    const QString file = ProjectFileFor(folder, name);
    if (const QString why = CDlgNewProject::PathProblem(file); !why.isEmpty()) {
        CDlgNewProject::RefuseFolder(why);
        return;
    }
    if (QFileInfo::exists(file) && Messages::box(IDS_PROJECT_EXISTS_OVERWRITE, MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    if (!CreateNewProject(10, 10, folder, name))
        return;
    // As a typed new project, the wizard's can run at once.
    if (CDocProject* project = CDocProject::GetCurrent())
        CopyPlayerClasses(KesString(project->GetPathName()).GetPath());
    CVuxWizardImport::Run(*this, result, exchange, context, nullptr, library);
}
