// zenkc <animation file> [<editor window> <object name>]
// Builds the applet classes of a saved animation: reads the animation,
// writes its Java sources beside it and compiles them with the compiler the
// animator is set up with. Exit code 0 when the classes were built.
#include "animation/CAnimStage.h"
#include "animation/CAnimationFileIO.h"
#include "animation/CDocAnimator.h"
#include "animoutput/CAnimationJava.h"
#include "animoutput/CAnimationTextFileIO.h"
#include "animoutput/JavaBuildInstall.h"
#include "platform/KesString.h"

#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    // The helper runs hidden; it needs fonts and pictures, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: zenkc <animation file> [<editor window> <object name>]\n");
        return 2;
    }
    const KesString animation = QFileInfo(args.at(1)).absoluteFilePath();
    CAnimationJava::LoadResources();
    CAnimationTextFileIO io;
    CAnimationFileIO::install(&io);
    CDocAnimator document;
    const bool read = document.OpenAnimation(animation);
    CAnimationFileIO::install(nullptr);
    if (!read) {
        std::fprintf(stderr, "zenkc: cannot read %s: %s\n", qPrintable(animation), qPrintable(io.GetLastErrorText()));
        return 2;
    }
    const int width = document.GetStage() ? document.GetStage()->GetWidth() : 0;
    const int height = document.GetStage() ? document.GetStage()->GetHeight() : 0;
    const QString className = KesString(document.GetName()).GetJavaClassName();
    const QString javaSource = KesString(animation.GetPath()).AppendFile(className + QStringLiteral(".java"));
    if (!JavaBuildInstall::Generate(document, animation.ReplaceExt(QStringLiteral("qox")), width, height)) {
        std::fprintf(stderr, "zenkc: cannot write the Java sources for %s\n", qPrintable(animation));
        return 1;
    }
    return JavaBuildInstall::Compile(document, javaSource) ? 0 : 1;
}
