/*
 * Starts a viewer or browser on a generated page in two steps: stored settings are read into a
 * plain struct, then a run picks one program from them and launches it detached. The choice falls
 * through in order: the configured viewer or browser, a message if no viewer exists at all, and
 * finally the desktop's own handler. The return value covers only the launch, not what the program
 * does afterwards.
 */
#include "animoutput/CJavaPreview.h"

#include "animoutput/CAnimationJava.h"
#include "platform/AppletViewerProgram.h"
#include "platform/KesFile.h"
#include "platform/KesString.h"
#include "platform/MessageService.h"
#include "platform/ProcessLauncher.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

CJavaPreview::Settings CJavaPreview::ReadSettings(const Profile& profile)
{
    const QString section = QStringLiteral("Application");
    Settings s;
    s.useAppletViewer = profile.GetProfileInt(section, QStringLiteral("Use Applet Viewer"), 1) != 0;
    s.appletViewerPath = profile.GetProfileString(section, QStringLiteral("AppletViewer Path"));
    // Browsers no longer run applets: without a viewer of the user's, our own.
    if (s.appletViewerPath.isEmpty()) {
        // The path is empty when our viewer is not installed either, and the flag carries that to
        // Run, which then shows a message.
        s.appletViewerPath = AppletViewerProgram::Path();
        s.ownViewerMissing = s.appletViewerPath.isEmpty();
    }
    s.browserFilename = profile.GetProfileString(section, QStringLiteral("Browser Filename"));
    return s;
}

bool CJavaPreview::Run(const QString& pagePath, int width, int height, const Settings& settings)
{
    // Message 608 reports a failed start below, so its presence is the test for whether the
    // strings still need loading.
    if (!StringTable::contains(608))
        CAnimationJava::LoadResources();
    KesString page(pagePath);
    // The fallback name is not checked for existence here.
    if (!QFileInfo(page).isFile())
        page = page.ReplaceExt(QStringLiteral("htm"));
    const QString folder = QFileInfo(page).absolutePath();

    bool viewer = settings.useAppletViewer;
    m_program = viewer ? settings.appletViewerPath : settings.browserFilename;
    // A name containing a slash is taken as a path and left alone. If the lookup finds nothing,
    // the bare name stays and the start itself decides.
    if (!viewer && !m_program.isEmpty() && !m_program.contains(QLatin1Char('/'))) {
        // A bare program name is looked up where programs are installed.
        const QString found = QStandardPaths::findExecutable(m_program);
        if (!found.isEmpty())
            m_program = found;
    }
    // This must come before the general empty-program case, which would hand the page to the
    // desktop.
    if (viewer && m_program.isEmpty() && settings.ownViewerMissing) {
        Messages::box(9152, MB_OK | MB_ICONEXCLAMATION, AppletViewerProgram::InstalledPath());
        return false;
    }
    if (m_program.isEmpty()) {
        // The desktop's program for web pages.
        if (!ProcessLauncher::current()->openWithDesktop(page)) {
            Messages::box(609, MB_OK | MB_ICONEXCLAMATION, QStringLiteral("html"));
            return false;
        }
        return true;
    }

    ProcessSpec spec;
    spec.program = m_program;
    spec.detached = true;
    if (viewer) {
        // The viewer gets a class name derived from the page's file name, not the page itself; a
        // browser gets the page path.
        spec.arguments << QStringLiteral("/a") << QStringLiteral("width=%1").arg(width)
                       << QStringLiteral("height=%1").arg(height)
                       << QStringLiteral("PivraAnimator.") + KesString(page).GetJavaClassName();
        spec.workingDirectory = folder;
    } else {
        spec.arguments << page;
    }
    // The page's folder goes in front of the class path of the started
    // program only; the animator's own environment stays as it is.
    const QString previous = spec.environment.value(QStringLiteral("CLASSPATH"));
    spec.environment.insert(QStringLiteral("CLASSPATH"), QDir::toNativeSeparators(folder) + QDir::listSeparator() + previous);
    if (!ProcessLauncher::current()->start(spec)) {
        Messages::box(608, MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}
