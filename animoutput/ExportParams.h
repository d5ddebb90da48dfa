#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/media/VideoCodec.h"

#include <QString>

#include <functional>

// What the Export dialog asks for and the frame export reads.
struct ExportParams
{
    enum OutputType : int { AnimatedGif = 0, Bitmaps = 1, Video = 2 };

    int firstFrame = 1;          // 1-based range
    int lastFrame = 1;
    int delay = 0;               // GIF frame delay, hundredths of a second
    int colorDepth = 8;          // 4, 8 or 24 bits
    int playCount = 0;           // GIF plays, 0 for ever
    int outputType = AnimatedGif;
    bool transparent = false;
    COLORREF transparentColor = 0;
    QString filePath;            // the file, or for bitmaps the pattern of the numbered names
    // The user already agreed to replace filePath (the dialog asked).
    bool overwriteConfirmed = false;

    // Set by the progress window's Cancel, or polled through `cancelled`.
    bool abort = false;
    std::function<bool()> cancelled;
    // Called with the frame's position in the range before it is rendered.
    void* progressUserData = nullptr;
    std::function<void(int position, void* userData)> progress;
    // Asks for the video codec; false when the user cancels. Without it the
    // frames are stored uncompressed.
    std::function<bool(const VideoCodecRequest& request, VideoCodecChoice& choice)> chooseCodec;

    // True once the program is asked to end: the export stops and keeps no
    // partial file, so an earlier export under the name stays as it was.
    std::function<bool()> interrupted;

    bool IsCancelled() const { return abort || (cancelled && cancelled()); }
    bool IsInterrupted() const { return interrupted && interrupted(); }
};
