#pragma once

#include <QList>
#include <QString>

// The fixed table of control kinds: a control class id text, the type name
// written into the applet data file, and the keyword that becomes a cabinet
// macro. Lookups compare the class id without regard to case, in table
// order, first match winning; the last row is the empty class id.
struct ControlKindRow {
    QString clsidText;
    QString typeName;
    QString keyword; // empty for the unknown kind
};

class ControlKindTable
{
public:
    static const QList<ControlKindRow>& rows();
    // Null when no row has that class id.
    static const ControlKindRow* find(const QString& clsidText);
    // The kinds other code recognises by class id.
    static QString animatorClsid();
    static QString imageStripClsid();
    static QString graphicClsid();
};
