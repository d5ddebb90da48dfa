#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QObject;

class CDocAnimator;
class Profile;

// The animation's Java build: writing the applet source from the player
// template, the constants file and the test page; compiling them with the
// configured compiler; and telling whether the compiled output is current.
namespace CAnimationJava {

// Loads the output's texts (messages and the page's pieces) and resources.
void LoadResources();
QString TemplateText();
QByteArray DefinesBytes();

// Replaces the file with the bytes; a file that is a link leading out of its
// folder is refused and the file it leads to kept.
bool WriteBytesToFile(const QString& path, const QByteArray& bytes);
// The test page for a class and stage size.
QString PageText(const QString& className, int width, int height);

// Writes <class>.java, QOXDef.java and <class>.html into the folder of
// `pathInFolder` from an animation text built for Java output. True when the
// source, the constants file and the page were written; otherwise `error`
// says for the user what failed. An animation with more files than the
// player can address, or a malformed template, leaves every file unwritten.
bool GenerateJava(const QString& animationText, const QString& className, const QString& pathInFolder, int width,
                  int height, QString* error = nullptr);
// The same from the document (its text built with the Java-output flag).
bool GenerateJava(CDocAnimator& document, const QString& pathInFolder, int width, int height, QString* error = nullptr);

struct CompilerSettings {
    QString compilerPath;
    QString arguments;
    int headerLength = 0;
    bool logErrors = true;
};
// From the profile's "Application" section.
CompilerSettings ReadCompilerSettings(const Profile& profile);

// Runs the compiler on the source and QOXDef.java in the source's folder,
// with "-d ." so that the classes land in "PivraAnimator", waiting while the
// interface keeps pumping. The build counts when the compiler exits with 0
// and has written the applet class and its object class (every class file of
// both, inner classes included, is removed first). With logging, what the
// compiler prints goes to "Compile.log": kept after a failure, which names
// it, and after a build whose notes or warnings make it longer than the
// header length. The constants source and class are removed after every
// run, the source only after a successful one.
bool CompileJava(const QString& javaSource, const CompilerSettings& settings, Profile* profile = nullptr);

// The arguments the compiler is started with (its own arguments first).
QStringList CompilerArguments(const QString& javaSource, const QString& arguments,
                              const QString& compilerPath = QString());
// "--release 8" (and quiet about it) for a javac of JDK 9 or later, unless
// the user's arguments choose a release or source level themselves.
QStringList ReleaseArguments(const QString& compilerPath, const QStringList& userArguments);
// The class files a build of the source must write.
QStringList ExpectedClassFiles(const QString& javaSource);
// Removes the class files of the source's applet and object classes,
// inner classes included, from the package folder.
void RemoveClassFiles(const QString& javaSource);

// The window shown while the compiler runs: made just before the compiler
// starts and destroyed when it has ended. The program installs it; without
// one nothing is shown.
using CompileWaitFactory = std::function<std::unique_ptr<QObject>()>;
void SetCompileWaitFactory(CompileWaitFactory factory);

// Whether the animation needs a new build: the page is missing, or the
// compiled class is missing or older than the animation file.
bool NeedsBuild(const QString& animationPath, const QString& className);

} // namespace CAnimationJava
