#pragma once

#include "animoutput/CFrameExport.h"
#include "animoutput/ui/CDlgExport.h"

#include <functional>
#include <optional>

class CDocAnimator;
class QWidget;

// The animator's Export command: the Export dialog, the progress window
// centred on the main window, the export itself and what the user is told
// when frames or the file could not be written.
class CExportCommand
{
public:
    CExportCommand(CDocAnimator& document, QWidget* mainWindow);

    // Runs the dialog (tests replace it), then the export. False when the
    // dialog was cancelled or the export refused or failed.
    std::function<bool(CDlgExport& dialog)> runDialog;
    std::function<bool(const VideoCodecRequest&, VideoCodecChoice&)> chooseCodec;
    bool Run();
    const ExportResult& LastResult() const { return m_result; }

    static void Execute(CDocAnimator& document, QWidget* mainWindow);
    // The Export dialog's settings after its last OK in this run of the program.
    static std::optional<CDlgExport::Settings>& remembered();

private:
    CDocAnimator& m_doc;
    QWidget* m_main;
    ExportResult m_result;
};
