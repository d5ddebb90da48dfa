#pragma once

#include <QDialog>

struct ExportParams;
class CAnimationTimeline;
class QProgressBar;

// The modeless window shown while an export runs; its Cancel stops the
// export before the next frame.
class CDlgExportProgress : public QDialog
{
public:
    enum ControlId : int { IDC_PROGRESS = 1095 };

    CDlgExportProgress(ExportParams& params, CAnimationTimeline& timeline, QWidget* parent = nullptr);
    ~CDlgExportProgress() override;

    // The bar counts the frames of the range; the export's callback moves it on.
    void OnInitDialog();
    void OnCancel();
    QProgressBar* progressBar() const { return m_progress; }

protected:
    void reject() override;

private:
    static void stepCallback(int position, void* userData);

    ExportParams& m_params;
    CAnimationTimeline& m_timeline;
    QProgressBar* m_progress;
};
