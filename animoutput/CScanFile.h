#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// The template preprocessor: lines and a map of names in, expanded lines out.
//
// Directives, each on a line of its own (trailing blanks allowed):
//   #IF $$NAME$$   opens a section, kept when NAME's value is "TRUE"
//   #ENDIF         closes the innermost open section
// Sections nest; a dropped section drops everything inside it. In every kept
// line each "$$NAME$$" of a mapped name is replaced by its value (a value of
// many lines, such as the data block, comes out as it stands). Every returned
// line ends with CR LF.
//
// A malformed template (an #ENDIF without #IF, an #IF left open, an #IF
// without a "$$NAME$$" or naming no mapped value) gives no lines and an error
// naming the line, never a partial result.
class CScanFile
{
public:
    void SetLines(const QStringList& lines) { m_lines = lines; }
    const QStringList& GetLines() const { return m_lines; }
    void SetupReplacementMap() { m_map.clear(); }
    // Sets a name (without the "$$" marks); a name set again takes the new value.
    void UpdateMap(const QString& name, const QString& value);
    // The expanded lines appended to `out`; false (nothing appended) for a
    // malformed template.
    bool UpdateArrayFromMap(QStringList& out);
    const QString& GetError() const { return m_error; }

    // Splits a text into lines without their ends (CR LF or LF); a final line
    // end gives no empty last line.
    static QStringList SplitLines(const QString& text);

private:
    const QString* Find(const QString& name) const;
    QString Replace(const QString& line) const;

    QStringList m_lines;
    QList<QPair<QString, QString>> m_map;
    QString m_error;
};
