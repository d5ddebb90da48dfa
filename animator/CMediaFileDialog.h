#pragma once

#include "animation/CMediaImporter.h"

#include <QFileDialog>

class QCheckBox;
class QComboBox;
class QLabel;

// The window of the media file choice: the file dialog with the kind's
// filters, a preview of the chosen picture or a note on the chosen sound,
// and for pictures the type to convert to.
class CMediaFileWindow : public QFileDialog
{
public:
    CMediaFileWindow(QWidget* parent, int kind, bool animatedGif);
    // The conversion the user chose: empty for the usual one.
    QString ConvertExt() const;
    void ShowPreview(const QString& path);

    QComboBox* convertBox() const { return m_convert; }
    QLabel* previewLabel() const { return m_preview; }
    QCheckBox* stripBox() const { return m_strip; }

private:
    int m_kind;
    QComboBox* m_convert = nullptr;
    QLabel* m_preview = nullptr;
    QCheckBox* m_strip = nullptr;
};

// The media importer's file choice through CMediaFileWindow.
class CMediaFileDialog : public CMediaFileChooser
{
public:
    bool ChooseFile(QObject* parent, int kind, bool animatedGif, QString& path, QString& convertExt) override;
    // "Description (patterns)" entries for the file dialog, patterns separated by blanks.
    static QStringList QtFilters(int kind);
};
