/*
 * Sorts arguments into switches and one file name in a single pass, then settles the shell command
 * from the flags gathered. A lone "-" counts as a file name.
 */
#include "platform/ui/CommandLineInfo.h"

void CommandLineInfo::ParseCommandLine(const QStringList& arguments)
{
    for (const QString& arg : arguments) {
        if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            // Switches match in any case; unknown ones are kept as typed, dash included.
            const QString sw = arg.mid(1).toLower();
            if (sw == QLatin1String("embedding")) {
                m_bRunEmbedded = true;
                m_bShowSplash = false;
            } else if (sw == QLatin1String("automation")) {
                m_bRunAutomated = true;
                m_bShowSplash = false;
            } else if (sw == QLatin1String("dde")) {
                m_nShellCommand = FileDDE;
            } else if (sw == QLatin1String("p")) {
                m_nShellCommand = FilePrint;
            } else if (sw == QLatin1String("unregister") || sw == QLatin1String("unregserver")) {
                m_nShellCommand = AppUnregister;
            } else {
                m_unknownSwitches.append(arg);
            }
            continue;
        }
        if (m_strFileName.isEmpty()) {
            m_strFileName = arg;
            // An earlier switch keeps its command: "-p a.txt" stays FilePrint. In "a.txt -p"
            // FileOpen is set first and then replaced.
            if (m_nShellCommand == FileNew)
                m_nShellCommand = FileOpen;
        }
    }
    // Done after the loop so that order does not matter; with a file named, FileOpen stands.
    if ((m_bRunEmbedded || m_bRunAutomated) && m_nShellCommand == FileNew)
        m_nShellCommand = FileNothing;
}
