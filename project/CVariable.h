#pragma once

#include <QList>
#include <QString>

// One global variable of a project: its name, the initial value as the user
// wrote it, and a comment. Stored as one text line "name|value|comment".
class CVariable
{
public:
    CVariable() = default;
    CVariable(const QString& name, const QString& value, const QString& comment)
        : m_strName(name), m_strValue(value), m_strComment(comment)
    {
    }

    // The stored line: the three fields joined by "|", a "|" inside a field written as "\|".
    void GetText(QString& text) const;
    QString GetText() const
    {
        QString t;
        GetText(t);
        return t;
    }
    // Reads the stored line; missing fields are left empty. Always true.
    bool SetFromText(const QString& text);

    QString m_strName;
    QString m_strValue;
    QString m_strComment;
};

// The rules for a variable's name; on failure the message (when given) gets the reason.
bool CheckVariableName(const QString& name, QString* message);
