#pragma once

#include <QString>
#include <QStringList>

// Builds a project's cabinet and zip packages from its cabinet directive
// file and finds the installation's folders. The cabinet is built by our own
// directive interpreter (platform/packaging) in place of an outside cabinet
// maker; the zip from the directive file's file lines. Each build appends
// what it did to "Distrib.log" in the project folder (CR LF lines) and
// writes its package under a temporary name, renamed only when complete.
class CPackageBuilder
{
public:
    // What is packed: a project with the class library, or one animation,
    // whose classes lie in "PivraAnimator" beside its file. An animation's
    // directive file names its classes as "%KES_DIR%" lines with
    // KES_DIR=PivraAnimator\ (relative to the animation's folder) and
    // "%PROJECT%" for its class name; its zip takes only those lines.
    enum class Unit { Project, Animation };
    explicit CPackageBuilder(Unit unit = Unit::Project) : m_unit(unit) {}

    // The installation's "distrib" folder (ending with "/"): under the
    // installation folder of the registry's "Installation Directory", else
    // of the folder installed with the programs. False when neither exists.
    static bool GetDistribDir(QString& out);
    // The installed Java class library folder: the registry's "Morvane
    // Classes", else the installation's "classes" folder. False when none.
    static bool GetClassDir(QString& out);
    // Where the class library is looked for, found or not: the registry's
    // folder, else the installation's "classes" folder; for telling the user.
    static QString ExpectedClassDir();
    // The installation folder itself (the registry's value, else the
    // installed layout); empty when there is none.
    static QString InstallationDir();

    // The packages of a project (or animation) file: in its folder, named
    // after the Java class name of its base name, "zip" and "CAB". An
    // existing file of another letter case is found and used.
    static QString ZipPath(const QString& projectPath);
    static QString CabinetPath(const QString& projectPath);
    // The directive file: the project path with "DDF", found without regard to case.
    static QString DirectivePath(const QString& projectPath);
    // Deletes both packages, whatever their letter case.
    static void DeletePackages(const QString& projectPath);

    // Builds the cabinet named by the directive file. Non-zero when the
    // build could run (the caller checks that the cabinet exists); the
    // reason of a failure is in `error` and in the log.
    int BuildCabinet(const QString& directivePath, QString* error = nullptr);
    // Builds the zip from the directive file's "%KES_DIR%", "%PROJECT_DIR%"
    // and "%ANIMATOR_DIR%" lines; 1 only when every file was added.
    int BuildZip(const QString& directivePath, QString* error = nullptr);

    // Appends lines to the folder's "Distrib.log" (created when missing), each
    // ending with CR LF; false when the log cannot be opened or is a link
    // leading out of the folder (never appended through).
    static bool AppendLog(const QString& folder, const QStringList& lines);

private:
    Unit m_unit;
};
