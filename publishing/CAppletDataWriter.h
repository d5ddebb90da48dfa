#pragma once

#include <QSet>
#include <QString>

// The writer of the applet data file. So far it holds what the events'
// applet form reports to it: the cabinet-directive macros the written
// actions need.
class CAppletDataWriter
{
public:
    // `action` is an action's member, "=" and its raw value. A display effect
    // needs EFF_1, and EFF_2 unless it is one of the four basic effects.
    // A text without "=" is ignored.
    void CheckActionEffect(const QString& action);

    bool IsMacroUsed(const QString& macro) const { return m_macros.contains(macro); }
    const QSet<QString>& macros() const { return m_macros; }

private:
    QSet<QString> m_macros;
};
