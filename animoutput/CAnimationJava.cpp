#include "animoutput/CAnimationJava.h"

#include "animation/CDocAnimator.h"
#include "animoutput/CAnimationText.h"
#include "animoutput/CJavaGenerator.h"
#include "animoutput/CScanFile.h"
#include "platform/KesString.h"
#include "platform/MessagePump.h"
#include "platform/MessageService.h"
#include "platform/ProcessLauncher.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

static void initJavaResources()
{
    // The resources of a static library are only linked in when referenced.
    Q_INIT_RESOURCE(java);
}

namespace CAnimationJava {

namespace {
const QString kSection = QStringLiteral("Application");
const QString kPackage = QStringLiteral("PivraAnimator");
const QString kDefines = QStringLiteral("QOXDef.java");
const QString kLog = QStringLiteral("Compile.log");

QByteArray resource(const QString& name)
{
    initJavaResources();
    QFile f(QStringLiteral(":/animoutput/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString folderOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}
} // namespace

void LoadResources()
{
    initJavaResources();
    StringTable::load(QStringLiteral(":/animoutput/strings.txt"));
}

QString TemplateText() { return QString::fromUtf8(resource(QStringLiteral("JAVA_TEMPLATE"))); }
QByteArray DefinesBytes() { return resource(QStringLiteral("JAVA_DEFINES")); }

bool WriteBytesToFile(const QString& path, const QByteArray& bytes)
{
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    return file.write(bytes) == bytes.size() && file.flush();
}

QString PageText(const QString& className, int width, int height)
{
    if (!StringTable::contains(10016))
        LoadResources();
    // The class name is a Java identifier; escaping keeps the tag sound even so.
    const QString applet = StringTable::text(10016)
                               .replace(QLatin1String("%1"), className.toHtmlEscaped())
                               .replace(QLatin1String("%2"), QString::number(width))
                               .replace(QLatin1String("%3"), QString::number(height));
    return StringTable::text(10013) + StringTable::text(10014) + applet + StringTable::text(10015);
}

bool GenerateJava(const QString& animationText, const QString& className, const QString& pathInFolder, int width,
                  int height, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (pathInFolder.isEmpty())
        return fail(QStringLiteral("no folder"));
    const QString folder = folderOf(pathInFolder);
    const QString javaPath = QDir(folder).filePath(className + QStringLiteral(".java"));
    bool ok = true;
    const QString templ = TemplateText();
    if (!templ.isEmpty()) {
        CJavaGenerator generator(javaPath, CScanFile::SplitLines(animationText));
        if (!generator.Generate(CScanFile::SplitLines(templ)))
            return fail(QStringLiteral("template: ") + generator.GetError());
        if (!generator.WriteOutput(javaPath))
            ok = fail(QStringLiteral("cannot write ") + javaPath);
    }
    const QByteArray defines = DefinesBytes();
    if (defines.isEmpty() || !WriteBytesToFile(QDir(folder).filePath(kDefines), defines))
        return fail(QStringLiteral("cannot write ") + kDefines);
    const QString page = QDir(folder).filePath(className + QStringLiteral(".html"));
    if (!WriteBytesToFile(page, PageText(className, width, height).toUtf8()))
        return fail(QStringLiteral("cannot write ") + page);
    return ok;
}

bool GenerateJava(CDocAnimator& document, const QString& pathInFolder, int width, int height)
{
    CAnimationText text(document);
    if (!text.BuildText())
        return false;
    return GenerateJava(text.GetText(), KesString(document.GetName()).GetJavaClassName(), pathInFolder, width, height);
}

CompilerSettings ReadCompilerSettings(const Profile& profile)
{
    CompilerSettings s;
    s.compilerPath = profile.GetProfileString(kSection, QStringLiteral("Compiler Path"));
    // Without a setting the build uses the javac the search path finds.
    if (s.compilerPath.trimmed().isEmpty())
        s.compilerPath = QStandardPaths::findExecutable(QStringLiteral("javac"));
    s.arguments = profile.GetProfileString(kSection, QStringLiteral("Compiler Arguments"));
    s.logErrors = profile.GetProfileInt(kSection, QStringLiteral("Log Compiler Errors"), 1) != 0;
    s.headerLength = profile.GetProfileInt(kSection, QStringLiteral("Compiler Header Length"), 0);
    return s;
}

QStringList CompilerArguments(const QString& javaSource, const QString& arguments)
{
    // The user's arguments are split as a command line would be (quotes keep
    // blanks); each path is one argument, whatever it holds.
    QStringList args = QProcess::splitCommand(arguments);
    args << QStringLiteral("-d") << QStringLiteral(".") << javaSource
         << QDir(folderOf(javaSource)).filePath(kDefines);
    return args;
}

bool CompileJava(const QString& javaSource, const CompilerSettings& settings, Profile* profile)
{
    if (!StringTable::contains(654))
        LoadResources();
    const QString folder = folderOf(javaSource);
    const QString logPath = QDir(folder).filePath(kLog);
    const quint32 startTicks = TickClock::current()->tickCount();

    bool ok = false;
    ProcessSpec spec;
    spec.program = settings.compilerPath;
    spec.arguments = CompilerArguments(javaSource, settings.arguments);
    spec.workingDirectory = folder;
    QString startError;
    std::unique_ptr<ProcessHandle> process =
        settings.compilerPath.isEmpty() ? nullptr : ProcessLauncher::current()->start(spec, &startError);
    if (!process) {
        // The message says what to check, not only that something failed.
        const QString what = settings.compilerPath.isEmpty()
            ? QStringLiteral("the Java compiler on the Run page of the options: none is set and javac is not on the search path.")
            : QStringLiteral("the Java compiler on the Run page of the options: %1 could not be started (%2).")
                  .arg(settings.compilerPath, startError.isEmpty() ? QStringLiteral("unknown reason") : startError);
        Messages::box(654, MB_OK | MB_ICONEXCLAMATION, what);
    } else {
        while (!process->waitForFinished(0)) {
            MessagePump::current()->processMessages();
            if (process->waitForFinished(200))
                break;
        }
        const bool exitedClean = process->exitedNormally() && process->exitCode() == 0;
        ok = exitedClean;
        if (settings.logErrors) {
            const QByteArray output = process->readAllOutput();
            QFile::remove(logPath);
            const bool logWritten = WriteBytesToFile(logPath, output);
            if (!logWritten || output.size() != settings.headerLength || !exitedClean) {
                ok = false;
                Messages::box(654, MB_OK | MB_ICONEXCLAMATION, QLatin1Char('"') + logPath + QLatin1Char('"'));
            } else {
                QFile::remove(logPath);
            }
        } else if (!exitedClean) {
            Messages::box(654, MB_OK | MB_ICONEXCLAMATION,
                          QStringLiteral("the compiler's messages: switch on Log Compiler Errors on the General page of the options."));
        }
    }
    QFile::remove(QDir(folder).filePath(kDefines));
    QFile::remove(QDir(folder).filePath(kPackage + QStringLiteral("/QOXDef.class")));
    if (profile) {
        const quint32 elapsed = TickClock::current()->tickCount() - startTicks;
        profile->WriteProfileInt(kSection, QStringLiteral("Compile Time"), int(elapsed / 1000));
    }
    if (ok)
        QFile::remove(javaSource);
    return ok;
}

bool NeedsBuild(const QString& animationPath, const QString& className)
{
    const QFileInfo animation(animationPath);
    const QString folder = animation.absolutePath();
    if (!QFileInfo::exists(QDir(folder).filePath(className + QStringLiteral(".html"))) &&
        !QFileInfo::exists(QDir(folder).filePath(className + QStringLiteral(".htm"))))
        return true;
    const QFileInfo classFile(QDir(folder).filePath(kPackage + QLatin1Char('/') + className + QStringLiteral(".class")));
    if (!classFile.exists())
        return true;
    return animation.exists() && classFile.lastModified() < animation.lastModified();
}

} // namespace CAnimationJava
