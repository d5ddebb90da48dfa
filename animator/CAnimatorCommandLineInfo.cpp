/*
 * Turns the animator's arguments into fields, one argument at a time. ParseCommandLine strips the
 * dash and hands each argument to ParseParam, which sends it to the switch or the file name reader
 * and then to ParseLast. The shell command is settled only at the last argument, so switches and
 * file name may come in either order.
 */
#include "animator/CAnimatorCommandLineInfo.h"

namespace {

// Leading decimal digits; none give 0, and a value past the range stops growing.
qint64 leadingNumber(const QString& text, qint64 limit)
{
    // The limits passed here go up to UINT32_MAX, so value * 10 + 9 still fits in 64 bits. "640px"
    // gives 640 and "-5" gives 0.
    qint64 value = 0;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        value = qMin(limit, value * 10 + (c.unicode() - '0'));
    }
    return value;
}

}

void CAnimatorCommandLineInfo::ParseCommandLine(const QStringList& arguments)
{
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& arg = arguments.at(i);
        // A lone dash is too short to be a switch and is taken as a file name.
        const bool isSwitch = arg.size() > 1 && arg.startsWith(QLatin1Char('-'));
        ParseParam(isSwitch ? arg.mid(1) : arg, isSwitch, i == arguments.size() - 1);
    }
}

void CAnimatorCommandLineInfo::ParseParam(const QString& param, bool isSwitch, bool isLast)
{
    if (isSwitch)
        ParseSwitch(param);
    else
        ParseFileName(param);
    ParseLast(isLast);
}

void CAnimatorCommandLineInfo::ParseSwitch(const QString& text)
{
    // Compared whole, before the letter is looked at: other text starting with a small d is an
    // unknown switch.
    if (text == QLatin1String("dde")) {
        m_bOleUserControl = false;
        m_nShellCommand = FileDDE;
        return;
    }
    if (text.isEmpty())
        return;
    const QChar letter = text.at(0);
    const QString value = text.mid(1);
    switch (letter.unicode()) {
    case 'D': m_strFolder = value; break;
    case 'F': m_strAnimationFile = value; break;
    case 'N': m_strAnimationName = value; break;
    case 'w': m_nStageWidth = int(leadingNumber(value, INT32_MAX)); break;
    case 'h': m_nStageHeight = int(leadingNumber(value, INT32_MAX)); break;
    case 'W': m_nEditorWindow = quint32(leadingNumber(value, UINT32_MAX)); break;
    default: m_unknownSwitches << text; return;
    }
    m_bOleUserControl = false;
    m_bRunAutomated = false;
    m_bShowSplash = false;
}

void CAnimatorCommandLineInfo::ParseFileName(const QString& param)
{
    if (m_strFileName.isEmpty())
        m_strFileName = param;
}

void CAnimatorCommandLineInfo::ParseLast(bool isLast)
{
    if (!isLast)
        return;
    // Only a plain FileNew becomes an open; FileDDE stays as the switch set it.
    if (m_nShellCommand == FileNew && !m_strFileName.isEmpty())
        m_nShellCommand = FileOpen;
    m_bShowSplash = !m_bRunEmbedded && !m_bRunAutomated;
}
