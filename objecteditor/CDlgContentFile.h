#pragma once

#include "editor/CDlgFileDialog.h"

class QComboBox;

// The file dialog of a content-file cell: a file to open and, for pictures
// and sounds, the format the applet is to get it in ("Convert to").
class CDlgContentFile : public CDlgFileDialog
{
public:
    // `filter` is the control's "Description|patterns|...||" text.
    CDlgContentFile(QWidget* parent, const QString& title, const QString& filter);
    // The extension to convert the chosen file to; empty for none.
    QString GetConvertExt() const;
    QComboBox* convertBox() const { return m_convert; }
    // Qt's filter list for a "Description|patterns|...||" text.
    static QStringList NameFilters(const QString& filter);

private:
    QComboBox* m_convert = nullptr;
};
