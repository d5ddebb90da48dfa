/*
 * Takes one export from the dialog to the final message. The dialog's values become ExportParams,
 * the range is checked against the timeline, and the export then runs under a progress window with
 * the document marked busy. The settings of the last OK sit in a static shared by all commands, so
 * the next dialog can start from them.
 */
#include "animoutput/ui/CExportCommand.h"

#include "animation/CDocAnimator.h"
#include "animoutput/ExportStrings.h"
#include "animoutput/ui/CDlgExport.h"
#include "animoutput/ui/CDlgExportProgress.h"
#include "animoutput/ui/CDlgVideoSettings.h"
#include "platform/MessageService.h"
#include "platform/QuitOnSignal.h"
#include "platform/ui/KesModal.h"

#include <QWidget>

std::optional<CDlgExport::Settings>& CExportCommand::remembered()
{
    static std::optional<CDlgExport::Settings> settings;
    return settings;
}

CExportCommand::CExportCommand(CDocAnimator& document, QWidget* mainWindow) : m_doc(document), m_main(mainWindow)
{
    runDialog = [](CDlgExport& dialog) { return KesModal::run(dialog) == QDialog::Accepted; };
    chooseCodec = [this](const VideoCodecRequest& request, VideoCodecChoice& choice) {
        return CDlgVideoSettings::Choose(m_main, request, choice);
    };
}

bool CExportCommand::Run()
{
    ExportStrings::ensure();
    // A command can run more than once, so the result of the run before is cleared first.
    m_result = ExportResult();
    ExportParams params;
    {
        CDlgExport dialog(m_doc.GetTimeline(), m_main);
        // The dialog opens as the user left it last time; a range that no
        // longer fits the animation is the whole animation again.
        if (remembered()) {
            CDlgExport::Settings s = *remembered();
            const int frames = m_doc.GetTimeline().GetFrameCount();
            // Settings of 5 to 30 on an animation of 20 frames become 1 to 20, while 5 to 12 still
            // fits and is kept.
            if (s.first > frames || s.last > frames) {
                s.first = 1;
                s.last = frames;
            }
            dialog.SetSettings(s);
        }
        // A cancel returns before the settings are stored, so those of the last OK remain.
        if (!runDialog(dialog)) {
            m_result.status = ExportResult::Refused;
            return false;
        }
        remembered() = dialog.GetSettings();
        dialog.ApplyTo(params);
    }
    // A range the animation does not have would write nothing: say so
    // rather than end without a word.
    const int frames = m_doc.GetTimeline().GetFrameCount();
    // Needed in spite of the reset above, since the user can type another range; one such as 5 to
    // 3 is refused here as well.
    if (params.firstFrame < 1 || params.lastFrame > frames || params.firstFrame > params.lastFrame) {
        Messages::box(IDS_EXPORT_RANGE, MB_OK | MB_ICONEXCLAMATION, QString::number(frames),
                      QStringLiteral("%1 to %2").arg(params.firstFrame).arg(params.lastFrame));
        m_result.status = ExportResult::Refused;
        return false;
    }
    params.chooseCodec = chooseCodec;
    params.interrupted = &QuitOnSignal::requested;
    // While the export runs no other command of the document may start.
    const bool wasBusy = m_doc.IsBusy();
    m_doc.SetBusy(true);
    {
        // The window lives in this inner block and params outside it, so its destructor can still
        // clear the callback there. The job is declared after the window and is gone before it.
        CDlgExportProgress progress(params, m_doc.GetTimeline(), m_main);
        if (m_main)
            progress.move(m_main->geometry().center() - progress.rect().center());
        progress.show();
        CFrameExport job(m_doc, params);
        m_result = job.Run();
        progress.hide();
    }
    m_doc.SetBusy(wasBusy);
    // A failure with reported set gets no second box. Single frames that failed still count as
    // success and are told by number.
    if (m_result.status == ExportResult::Failed && !m_result.reported)
        Messages::box(IDS_EXPORT_FAILED, MB_OK | MB_ICONEXCLAMATION, params.filePath, m_result.message);
    else if (m_result.ok() && m_result.framesFailed > 0)
        Messages::box(IDS_EXPORT_FRAMES_FAILED, MB_OK | MB_ICONEXCLAMATION, QString::number(m_result.framesFailed));
    return m_result.ok();
}

void CExportCommand::Execute(CDocAnimator& document, QWidget* mainWindow)
{
    CExportCommand command(document, mainWindow);
    command.Run();
}
