#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// Builds the cabinet directive file from a template. The template's
// "$$IF(MACRO)" ... "$$ENDIF" sections are kept only when the macro is set;
// blocks do not nest, the first "$$ENDIF" ends every skipped block. Two
// sections of extra class files follow the template's lines.
class CDdfGenerator
{
public:
    void ClearMacros() { m_macros.clear(); }
    void SetMacro(const QString& name) { m_macros.insert(name, QStringLiteral("T")); }
    bool IsMacroSet(const QString& name) const { return m_macros.contains(name); }
    QStringList macroNames() const;

    // Class file names go onto lines of their own in the directive file; a
    // name holding a line break (or any other control character) is refused
    // so that it cannot add directive lines. False when refused.
    bool AddJavaClass(const QString& classFile);
    bool AddAnimationClass(const QString& entry);
    const QStringList& javaClasses() const { return m_javaClasses; }
    const QStringList& animationClasses() const { return m_animationClasses; }

    // The whole file, or an empty array when it cannot be read whole.
    static QByteArray ReadTemplate(const QString& path, bool* ok = nullptr);
    // Lines ending just after each LF; the rest after the last LF is the last line.
    static QList<QByteArray> SplitLines(const QByteArray& text);
    // True when the line is to be written; directive lines update the skip flag.
    bool FilterLine(const QByteArray& line);
    // The directive text: the surviving template lines and the two class sections.
    QByteArray EmitDdf(const QByteArray& templateText);

private:
    static bool isSafeFileName(const QString& name);

    QHash<QString, QString> m_macros;
    QStringList m_javaClasses;
    QStringList m_animationClasses;
    bool m_bSkip = false;
};

// The template: "pivracab.ddt" in the current folder when there is one,
// else the installation's own copy. Empty when neither can be read.
QByteArray LoadDirectiveTemplate();

// Compares `directive` with the project's directive file (the project path
// with extension "ddf"). When they differ, the project's packages (".zip" and
// ".cab") are deleted and the file is replaced (through a temporary file
// beside it, renamed over it). Returns true when the file changed; `error`
// tells why a replacement failed.
bool UpdateDirectiveFile(const QString& projectPath, const QByteArray& directive, QString* error = nullptr);
