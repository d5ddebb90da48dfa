#include "animoutput/CAnimationJava.h"

#include "animation/CDocAnimator.h"
#include "animoutput/CAnimationText.h"
#include "animoutput/CJavaGenerator.h"
#include "animoutput/CScanFile.h"
#include "platform/KesSafeFile.h"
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
#include <QObject>
#include <QProcess>
#include <QRegularExpression>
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
    // Written beside the target and renamed over it when complete, so a
    // viewer or compiler never reads half a file and a failed write keeps
    // the previous one.
    // The animation may come from someone else: none of its files may lead a write out of its folder.
    return KesFile::WriteFileSafely(path, bytes, nullptr, folderOf(path));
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
    if (!StringTable::contains(654))
        LoadResources();
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    // What failed, in the words the compile messages use.
    const auto unwritten = [&fail](const QString& path) {
        if (KesFile::LinkLeavesFolder(path))
            return fail(StringTable::format(
                654, QStringLiteral("the folder %1: %2 is a link that leads out of it; it was not written, and the file it leads to was kept.")
                         .arg(folderOf(path), QFileInfo(path).fileName())));
        return fail(StringTable::format(654, QStringLiteral("the folder %1: %2 could not be written there.")
                                                 .arg(folderOf(path), QFileInfo(path).fileName())));
    };
    if (pathInFolder.isEmpty())
        return fail(StringTable::format(654, QStringLiteral("the animation's folder: it has none.")));
    const QString folder = folderOf(pathInFolder);
    const QString javaPath = QDir(folder).filePath(className + QStringLiteral(".java"));
    bool ok = true;
    const QString templ = TemplateText();
    if (!templ.isEmpty()) {
        CJavaGenerator generator(javaPath, CScanFile::SplitLines(animationText));
        if (!generator.Generate(CScanFile::SplitLines(templ)))
            return fail(generator.GetError());
        if (!generator.WriteOutput(javaPath))
            ok = unwritten(javaPath);
    }
    const QByteArray defines = DefinesBytes();
    if (defines.isEmpty() || !WriteBytesToFile(QDir(folder).filePath(kDefines), defines))
        return unwritten(QDir(folder).filePath(kDefines));
    const QString page = QDir(folder).filePath(className + QStringLiteral(".html"));
    if (!WriteBytesToFile(page, PageText(className, width, height).toUtf8()))
        return unwritten(page);
    return ok;
}

bool GenerateJava(CDocAnimator& document, const QString& pathInFolder, int width, int height, QString* error)
{
    CAnimationText text(document);
    if (!text.BuildText()) {
        if (error)
            *error = StringTable::format(654, QStringLiteral("the animation: its text could not be built."));
        return false;
    }
    return GenerateJava(text.GetText(), KesString(document.GetName()).GetJavaClassName(), pathInFolder, width, height,
                        error);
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

namespace {
// The major version of the JDK a javac belongs to, from the "release" file
// at the top of its JDK (0 when it is not a javac of a known JDK).
int javacMajorVersion(const QString& compilerPath)
{
    const QFileInfo program(compilerPath);
    if (program.baseName().compare(QLatin1String("javac"), Qt::CaseInsensitive) != 0)
        return 0;
    const QString real = program.canonicalFilePath();
    if (real.isEmpty())
        return 0;
    QFile release(QFileInfo(real).absoluteDir().filePath(QStringLiteral("../release")));
    if (!release.open(QIODevice::ReadOnly))
        return 0;
    static const QRegularExpression version(QStringLiteral("^JAVA_VERSION=\"(1\\.)?(\\d+)"),
                                            QRegularExpression::MultilineOption);
    const QRegularExpressionMatch m = version.match(QString::fromUtf8(release.read(4096)));
    return m.hasMatch() ? m.captured(2).toInt() : 0;
}

CompileWaitFactory& waitFactory()
{
    static CompileWaitFactory factory;
    return factory;
}
} // namespace

void SetCompileWaitFactory(CompileWaitFactory factory) { waitFactory() = std::move(factory); }

QStringList ReleaseArguments(const QString& compilerPath, const QStringList& userArguments)
{
    // The player is written against the applet classes; compiled for the
    // platform release they belong to, javac neither warns of their removal
    // nor needs the newer class file format. Older compilers know no
    // "--release", and a user's own choice of release is kept.
    for (const QString& a : userArguments)
        if (a.startsWith(QLatin1String("--release")) || a == QLatin1String("-source") || a == QLatin1String("-target") ||
            a.startsWith(QLatin1String("--source")) || a.startsWith(QLatin1String("--target")))
            return {};
    if (javacMajorVersion(compilerPath) < 9)
        return {};
    return {QStringLiteral("--release"), QStringLiteral("8"), QStringLiteral("-Xlint:-options")};
}

QStringList CompilerArguments(const QString& javaSource, const QString& arguments, const QString& compilerPath)
{
    // The user's arguments are split as a command line would be (quotes keep
    // blanks); each path is one argument, whatever it holds.
    QStringList args = QProcess::splitCommand(arguments);
    args << ReleaseArguments(compilerPath, args);
    args << QStringLiteral("-d") << QStringLiteral(".") << javaSource
         << QDir(folderOf(javaSource)).filePath(kDefines);
    return args;
}

QStringList ExpectedClassFiles(const QString& javaSource)
{
    const QFileInfo source(javaSource);
    const QDir package(QDir(source.absolutePath()).filePath(kPackage));
    const QString className = source.completeBaseName();
    return {package.filePath(className + QStringLiteral(".class")),
            package.filePath(className + QStringLiteral("Obj.class"))};
}

void RemoveClassFiles(const QString& javaSource)
{
    const QFileInfo source(javaSource);
    const QDir package(QDir(source.absolutePath()).filePath(kPackage));
    const QString className = source.completeBaseName();
    const QString object = className + QStringLiteral("Obj");
    const QStringList patterns{className + QStringLiteral(".class"), className + QStringLiteral("$*.class"),
                               object + QStringLiteral(".class"), object + QStringLiteral("$*.class")};
    for (const QString& name : package.entryList(patterns, QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive))
        QFile::remove(package.filePath(name));
}

bool CompileJava(const QString& javaSource, const CompilerSettings& settings, Profile* profile)
{
    if (!StringTable::contains(654))
        LoadResources();
    const QString folder = folderOf(javaSource);
    const QString logPath = QDir(folder).filePath(kLog);
    const quint32 startTicks = TickClock::current()->tickCount();

    // Classes left by an earlier build must not pass for this one's, nor
    // be packed with it: every class file of the animation's two classes
    // goes, their inner classes too.
    const QStringList expected = ExpectedClassFiles(javaSource);
    // A class folder that is a link out of the animation's folder would have
    // files outside removed and written by the compiler.
    const QString classFolder = QDir(folder).filePath(kPackage);
    if (KesFile::LinkLeavesFolder(classFolder, folder)) {
        Messages::box(654, MB_OK | MB_ICONEXCLAMATION,
                      QStringLiteral("the folder %1: %2 is a link that leads out of it; nothing was compiled.").arg(folder, kPackage));
        QFile::remove(QDir(folder).filePath(kDefines));
        return false;
    }
    RemoveClassFiles(javaSource);
    QFile::remove(logPath);

    bool ok = false;
    ProcessSpec spec;
    spec.program = settings.compilerPath;
    spec.arguments = CompilerArguments(javaSource, settings.arguments, settings.compilerPath);
    spec.workingDirectory = folder;
    QString startError;
    std::unique_ptr<QObject> wait = waitFactory() ? waitFactory()() : nullptr;
    std::unique_ptr<ProcessHandle> process =
        settings.compilerPath.isEmpty() ? nullptr : ProcessLauncher::current()->start(spec, &startError);
    if (!process) {
        wait.reset();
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
        wait.reset();
        // Built means the compiler ended well and wrote every class the page
        // needs. What it printed besides (notes, warnings, which vary with
        // the compiler and the paths) never decides.
        ok = process->exitedNormally() && process->exitCode() == 0;
        for (const QString& f : expected)
            ok = ok && QFileInfo(f).isFile();
        if (settings.logErrors) {
            const QByteArray output = process->readAllOutput();
            const bool logWritten = WriteBytesToFile(logPath, output);
            if (!ok) {
                Messages::box(654, MB_OK | MB_ICONEXCLAMATION,
                              logWritten ? QLatin1Char('"') + logPath + QLatin1Char('"')
                                         : QStringLiteral("the folder %1: the compiler's log could not be written there.").arg(folder));
            } else if (output.size() == settings.headerLength) {
                // Nothing beyond what a clean run prints: no log to keep.
                QFile::remove(logPath);
            }
        } else if (!ok) {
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
