#pragma once

#include <QString>

class CDocAnimator;

// Reads and writes the animation file for the document. The animation text
// layer installs the real one; tests install fakes.
class CAnimationFileIO
{
public:
    virtual ~CAnimationFileIO() = default;
    // Builds the document's text (every object keeping its own class id) and
    // writes it to `path`; false when the file could not be written.
    virtual bool WriteAnimation(CDocAnimator& document, const QString& path) = 0;
    // Reads the file into the (emptied) document; false when it cannot be read.
    virtual bool ReadAnimation(CDocAnimator& document, const QString& path) = 0;
    // What the last successful read had to cut back to make the file usable
    // (a frame count or stage size beyond what the program accepts), in words
    // for the user; empty when the file was taken as it is.
    virtual QString ReadNotice() const { return QString(); }

    static CAnimationFileIO* current(); // null until one is installed
    static void install(CAnimationFileIO* io); // not owned
};
