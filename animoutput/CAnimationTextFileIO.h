#pragma once

#include "animation/CAnimationFileIO.h"
#include "animoutput/CAnimationText.h"

// The animation file layer the animator installs: the document's open and
// save go through the animation text. Every object keeps its own class id in
// the file (the Java-output flag is off).
class CAnimationTextFileIO : public CAnimationFileIO
{
public:
    bool WriteAnimation(CDocAnimator& document, const QString& path) override;
    bool ReadAnimation(CDocAnimator& document, const QString& path) override;

    // Why the last read or write failed (NoError after a success).
    CAnimationText::Error GetLastError() const { return m_lastError; }
    const QString& GetLastErrorText() const { return m_lastErrorText; }
    QString ReadNotice() const override { return m_notice; }

private:
    CAnimationText::Error m_lastError = CAnimationText::NoError;
    QString m_lastErrorText;
    QString m_notice;
};
