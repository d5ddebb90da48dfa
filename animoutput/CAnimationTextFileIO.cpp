/*
 * Saves and loads a document through a CAnimationText made for that one call, then copies the
 * outcome into members, so the error can still be asked for after the text object is gone.
 */
#include "animoutput/CAnimationTextFileIO.h"

#include "platform/KesSafeFile.h"
#include "platform/KesString.h"
#include "platform/KesTempName.h"

#include <QFileInfo>

bool CAnimationTextFileIO::WriteAnimation(CDocAnimator& document, const QString& path)
{
    CAnimationText text(document);
    // Binding to a document switches this flag on, so it is cleared before the text is built.
    text.SetJavaOutput(false);
    text.BuildText();
    CAnimationText::Error error = CAnimationText::NoError;
    const bool ok = CAnimationText::WriteFile(path, text.GetText(), &error);
    m_lastError = error;
    m_lastErrorText = ok                                ? QString()
                      : KesFile::LinkLeavesFolder(path) ? KesFile::LinkRefusal(path, QFileInfo(path).absolutePath())
                                                        : QStringLiteral("%1: the file cannot be written").arg(path);
    return ok;
}

bool CAnimationTextFileIO::ReadAnimation(CDocAnimator& document, const QString& path)
{
    // What an earlier run of either program left in the folder when it died goes first.
    KesTempName::Sweep(KesString(path).GetPath());
    CAnimationText text(document);
    const bool ok = text.ReadFile(path);
    m_lastError = text.GetError();
    m_lastErrorText = text.GetErrorText();
    // A failed read blanks the notice of an earlier one.
    m_notice = ok ? text.GetReadNotices().join(QLatin1Char(' ')) : QString();
    return ok;
}
