#include "animator/CMediaFileDialog.h"

#include <QFileDialog>
#include <QWidget>

QStringList CMediaFileDialog::QtFilters(int kind)
{
    QStringList filters;
    for (const auto& [description, patterns] : CMediaImporter::LoadFilter(kind)) {
        QString spaced = patterns;
        spaced.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << QStringLiteral("%1 (%2)").arg(description, spaced);
    }
    return filters;
}

bool CMediaFileDialog::ChooseFile(QObject* parent, int kind, bool, QString& path, QString& convertExt)
{
    QFileDialog dialog(qobject_cast<QWidget*>(parent));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(QtFilters(kind));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = dialog.selectedFiles().first();
    convertExt.clear();
    return true;
}
