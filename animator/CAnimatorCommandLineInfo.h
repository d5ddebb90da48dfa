#pragma once

#include "platform/ui/CommandLineInfo.h"

#include <QString>
#include <QStringList>

// The animator's command line: the framework's shell command and file, and
// the switches the editor passes when it starts the animator for one of its
// animations: -N<name> -D<folder> -F<file> -w<width> -h<height> -W<editor
// endpoint>, and -dde for a desktop open request. A switch's letter is case
// sensitive and its value follows it directly.
class CAnimatorCommandLineInfo : public CommandLineInfo
{
public:
    void ParseCommandLine(const QStringList& arguments);
    void ParseParam(const QString& param, bool isSwitch, bool isLast);
    void ParseSwitch(const QString& text);
    void ParseFileName(const QString& param);
    void ParseLast(bool isLast);

    QString m_strAnimationName;
    QString m_strFolder;
    QString m_strAnimationFile;
    int m_nStageWidth = 400;
    int m_nStageHeight = 300;
    quint32 m_nEditorWindow = 0;
    bool m_bOleUserControl = true;
};
