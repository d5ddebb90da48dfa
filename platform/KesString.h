#pragma once

#include <QString>

// String with the path and text helpers the programs use. Paths are joined
// with "/", but names stored by older files may use "\" and are accepted as
// separators everywhere.
class KesString : public QString
{
public:
    KesString() = default;
    KesString(const QString& s) : QString(s) {}
    KesString(const char* s) : QString(QString::fromUtf8(s)) {}
    // The text of a string-table entry.
    static KesString FromId(int stringId);

    // --- paths ---
    static bool IsSeparator(QChar c) { return c == QLatin1Char('/') || c == QLatin1Char('\\'); }
    // The folder part including its trailing separator; empty when there is none.
    KesString GetPath() const;
    KesString GetFileName() const;
    // The file name without its extension.
    KesString GetFileBase() const;
    // The extension without the dot; empty when the file name has none.
    KesString GetExt() const;
    // A copy with the extension replaced (ext with or without the dot; empty removes it).
    KesString ReplaceExt(const QString& ext) const;
    void ReplaceExtReplace(const QString& ext) { *this = ReplaceExt(ext); }
    // A copy with a trailing separator added when missing (empty stays empty).
    KesString MakePathString() const;
    // This folder joined with a subfolder; the result ends with a separator.
    KesString AppendDir(const QString& dir) const;
    // This folder joined with a file name.
    KesString AppendFile(const QString& file) const;
    // The name of the last folder of the folder part ("a/b/c.txt" gives "b", "a/b/" gives "b").
    KesString GetLastDir() const;
    // Both separators as "/", duplicate separators and "." folded.
    KesString NormalizedPath() const;
    // Both separators as "/", "." folders dropped and ".." folders resolved
    // against the one before (kept at the front of a relative path); a
    // leading and a trailing separator stay.
    KesString RemoveDirDots() const;
    static bool PathsEqual(const QString& a, const QString& b, Qt::CaseSensitivity cs = Qt::CaseSensitive);
    // A web address rather than a file name.
    bool IsWWW() const;
    // The Java class name of the file's base name: an ASCII identifier that
    // is no reserved word and no name the player's source uses, the same
    // when given again, and different for base names that differ in a
    // character beyond ASCII. A base name that already is such an
    // identifier is kept.
    KesString GetJavaClassName() const;

    // --- text ---
    KesString TrimSpaces() const { return KesString(trimmed()); }
    void TrimSpacesReplace() { *this = TrimSpaces(); }
    // Without one pair of surrounding double quotes.
    KesString Unquote() const;
    void UnquoteReplace() { *this = Unquote(); }
    // Replaces `from` by `to` wherever it stands outside double quotes as a
    // whole token; returns how many were replaced.
    int ReplaceUnquotedString(const QString& from, const QString& to, Qt::CaseSensitivity cs = Qt::CaseSensitive);
    // Whether `token` occurs as a whole token (not part of a longer name) outside double quotes.
    bool IsTokenFound(const QString& token, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;
};
