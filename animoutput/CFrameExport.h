#pragma once

#include "animoutput/ExportParams.h"

#include <QImage>
#include <QString>

class CDocAnimator;

// How an export ended.
struct ExportResult
{
    enum Status : int {
        Done,       // every frame of the range was handled
        Cancelled,  // the user stopped it; what was written is complete
        Refused,    // nothing done: invalid range, overwrite declined, codec choice cancelled
        Failed,     // the output could not be written; nothing is left under its name
        Interrupted, // the program was asked to end; the GIF or video was not replaced
    };
    Status status = Done;
    int framesWritten = 0;
    int framesSkipped = 0;  // frames the user chose not to overwrite
    int framesFailed = 0;   // frames that could not be drawn or written
    QString message;
    bool reported = false;  // the export already told the user

    // What callers of the export take as success: something was attempted.
    bool ok() const { return status == Done || status == Cancelled; }
};

// Renders a range of frames of the animation and writes them as an
// animated GIF, numbered BMP files or an AVI video. Runs on the interface
// thread, pumping messages once per frame; the timeline's exporting flag is
// set meanwhile and the current frame is shown again afterwards.
class CFrameExport
{
public:
    CFrameExport(CDocAnimator& document, ExportParams& params);

    ExportResult Run();

    // Frame f (1..frame count) drawn at the stage's size, every object of
    // the layer list from the bottom; null when f is out of range.
    static QImage RenderFrame(CDocAnimator& document, int frame);
    // The numbered name of the frame at `position` for the bitmap pattern:
    // "frames.bmp" gives "frames1.bmp", "frames2.bmp", ...
    static QString NumberedBitmapName(const QString& pattern, int position);

private:
    bool confirmReplace(const QString& path);
    ExportResult runFrames();

    CDocAnimator& m_doc;
    ExportParams& m_params;
};
