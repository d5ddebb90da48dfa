#pragma once

#include <QString>
#include <QStringList>

// The framework's reading of a program's command line: a file to open, or a
// switch asking for something else. Switches start with "-" ("/" starts every
// absolute path here).
class CommandLineInfo
{
public:
    enum ShellCommand { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppUnregister, FileNothing = -1 };

    // Parses the arguments after the program name.
    void ParseCommandLine(const QStringList& arguments);

    ShellCommand m_nShellCommand = FileNew;
    QString m_strFileName;
    bool m_bShowSplash = true;
    bool m_bRunEmbedded = false;
    bool m_bRunAutomated = false;
    QStringList m_unknownSwitches;
};
