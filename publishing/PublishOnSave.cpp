/*
 * Writes a project's applet files and then its cabinet directive file when a project is saved.
 * PublishOnSave hands over to the hook if one is set, else fetches the open project through the
 * provider and passes it to PublishProject. Hook and provider are held for the whole program.
 * Failures end in the log, some also in a message box.
 */
#include "publishing/PublishOnSave.h"

#include "platform/MessageService.h"
#include "publishing/CAppletDataWriter.h"
#include "publishing/CDdfGenerator.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcPublishOnSave, "morvane.publishing.save", QtWarningMsg)

namespace {
PublishOnSaveHook g_hook;
PublishSourceProvider g_provider;
}

void SetPublishOnSaveHook(PublishOnSaveHook hook) { g_hook = std::move(hook); }
void SetPublishSourceProvider(PublishSourceProvider provider) { g_provider = std::move(provider); }

int PublishProject(const QString& projectPath, const AppletProjectSource& source)
{
    int result = 0;
    CAppletDataWriter writer(source);
    if (writer.Open(projectPath, 0)) {
        result = writer.Write();
        if (!writer.Close()) {
            qCWarning(lcPublishOnSave) << "applet files not written:" << writer.error();
            Messages::boxText(QStringLiteral("The applet files of %1 could not be written; the old ones were kept.\n\n%2")
                                  .arg(projectPath, writer.error()),
                              MB_OK | MB_ICONEXCLAMATION);
        }
    } else {
        qCWarning(lcPublishOnSave) << "applet files not opened:" << writer.error();
        // Of the failures to open, only a refused link is also shown to the user; the others are
        // just logged.
        if (writer.refusedLink())
            Messages::boxText(QStringLiteral("The applet files of %1 could not be written; the old ones were kept.\n\n%2")
                                  .arg(projectPath, writer.error()),
                              MB_OK | MB_ICONEXCLAMATION);
        // The walk only fills memory: it still gives the directive file the
        // project's macros and classes, so that a data file that cannot be
        // written does not also strip the cabinet of the classes the project uses.
        writer.Write();
    }
    const QByteArray templateText = LoadDirectiveTemplate();
    if (templateText.isEmpty())
        qCWarning(lcPublishOnSave) << "no cabinet template found; the directive file lists only the extra classes";
    QString error;
    // EmitDdf draws on what Write gathered in the writer, so both branches above call Write first.
    // Failure is recognised by the error text, not by the return value.
    UpdateDirectiveFile(projectPath, writer.ddf().EmitDdf(templateText), &error);
    if (!error.isEmpty()) {
        qCWarning(lcPublishOnSave) << error;
        Messages::boxText(QStringLiteral("The cabinet directive file of %1 could not be written; the old one was kept.\n\n%2")
                              .arg(projectPath, error),
                          MB_OK | MB_ICONEXCLAMATION);
    }
    // Still 0 when the files could not be opened, as that branch drops Write's result. A failed
    // Close or directive file does not change it.
    return result;
}

int PublishOnSave(const QString& projectPath, int flag)
{
    // Tested before the flag, so a hook also sees the calls that the step itself would ignore.
    if (g_hook)
        return g_hook(projectPath, flag);
    if (flag != 1)
        return 0;
    AppletProjectSource source;
    if (!g_provider) {
        qCWarning(lcPublishOnSave) << "no project publisher installed; nothing published for" << projectPath;
        return 0;
    }
    if (!g_provider(projectPath, source) || !source.isComplete()) {
        qCWarning(lcPublishOnSave) << "the open project cannot be read; nothing published for" << projectPath;
        return 0;
    }
    return PublishProject(projectPath, source);
}
