#pragma once

#include "animation/CMediaImporter.h"

// The media importer's file choice as a Qt file dialog with the kind's filters.
class CMediaFileDialog : public CMediaFileChooser
{
public:
    bool ChooseFile(QObject* parent, int kind, bool animatedGif, QString& path, QString& convertExt) override;
    // "Description (patterns)" entries for the file dialog, patterns separated by blanks.
    static QStringList QtFilters(int kind);
};
