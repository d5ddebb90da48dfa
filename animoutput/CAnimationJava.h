#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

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

// Deletes the file, creates it anew and writes the bytes.
bool WriteBytesToFile(const QString& path, const QByteArray& bytes);
// The test page for a class and stage size.
QString PageText(const QString& className, int width, int height);

// Writes <class>.java, QOXDef.java and <class>.html into the folder of
// `pathInFolder` from an animation text built for Java output. True when the
// constants file and the page were written; `error` says what failed (also a
// malformed template, which leaves the source unwritten).
bool GenerateJava(const QString& animationText, const QString& className, const QString& pathInFolder, int width,
                  int height, QString* error = nullptr);
// The same from the document (its text built with the Java-output flag).
bool GenerateJava(CDocAnimator& document, const QString& pathInFolder, int width, int height);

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
// interface keeps pumping. With logging, what the compiler prints goes to
// "Compile.log", which counts as clean when its length equals the header
// length and is kept only when it does not. A compiler that ends with a
// non-zero exit code has failed either way. The constants source and class are
// removed after every run, the source only after a successful one.
bool CompileJava(const QString& javaSource, const CompilerSettings& settings, Profile* profile = nullptr);

// The arguments the compiler is started with (its own arguments first).
QStringList CompilerArguments(const QString& javaSource, const QString& arguments);

// Whether the animation needs a new build: the page is missing, or the
// compiled class is missing or older than the animation file.
bool NeedsBuild(const QString& animationPath, const QString& className);

} // namespace CAnimationJava
