/*
 * Lets the user pick one media file in a Qt file dialog fitted with a preview and, for pictures, a
 * choice of conversion. ChooseFile builds the window, runs it modally and copies the path and
 * conversion out on acceptance. Inside the window each change of the current file runs
 * ShowPreview, which reads the file but alters nothing. The media kind given at construction
 * decides the filters, the extra boxes and the sort of preview.
 */
#include "animator/CMediaFileDialog.h"

#include "animator/AnimatorModal.h"
#include "platform/imaging/KesAccusoft.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QWidget>

namespace {
constexpr int kPreviewSize = 128;
}

QStringList CMediaFileDialog::QtFilters(int kind)
{
    QStringList filters;
    for (const auto& [description, patterns] : CMediaImporter::LoadFilter(kind)) {
        QString spaced = patterns;
        // Qt separates patterns by blanks, so "*.gif;*.jpg" under "Pictures" ends as "Pictures
        // (*.gif *.jpg)".
        spaced.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << QStringLiteral("%1 (%2)").arg(description, spaced);
    }
    return filters;
}

CMediaFileWindow::CMediaFileWindow(QWidget* parent, int kind, bool animatedGif) : QFileDialog(parent), m_kind(kind)
{
    // The extra widgets go into the dialog's own grid, which exists only when Qt draws the dialog
    // itself.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFile);
    setNameFilters(CMediaFileDialog::QtFilters(kind));
    auto* grid = qobject_cast<QGridLayout*>(layout());
    // Taken before anything is added, so the new boxes start below the dialog's rows and the
    // preview spans just those rows.
    const int row = grid ? grid->rowCount() : 0;
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setMinimumSize(kPreviewSize, kPreviewSize);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFrameShape(QFrame::StyledPanel);
    m_preview->setWordWrap(true);
    const bool picture = kind == CMediaImporter::KindPicture || kind == CMediaImporter::KindStripPicture;
    if (picture) {
        m_convert = new QComboBox(this);
        m_convert->setObjectName(QStringLiteral("convert"));
        // The usual conversion turns anything but GIF and JPEG into GIF.
        m_convert->addItem(tr("As needed for the applet"), QString());
        m_convert->addItem(QStringLiteral("GIF"), QStringLiteral("gif"));
        m_convert->addItem(QStringLiteral("JPEG"), QStringLiteral("jpg"));
        if (kind == CMediaImporter::KindStripPicture) {
            m_strip = new QCheckBox(tr("Animated GIF becomes an image strip"), this);
            m_strip->setObjectName(QStringLiteral("strip"));
            m_strip->setChecked(animatedGif);
            m_strip->setEnabled(false);
        }
    }
    if (grid) {
        if (m_convert) {
            grid->addWidget(new QLabel(tr("Convert to:"), this), row, 0);
            grid->addWidget(m_convert, row, 1);
        }
        if (m_strip)
            grid->addWidget(m_strip, row + 1, 1);
        grid->addWidget(m_preview, 0, grid->columnCount(), row, 1);
    }
    connect(this, &QFileDialog::currentChanged, this, [this](const QString& p) { ShowPreview(p); });
}

QString CMediaFileWindow::ConvertExt() const { return m_convert ? m_convert->currentData().toString() : QString(); }

void CMediaFileWindow::ShowPreview(const QString& path)
{
    m_preview->clear();
    if (!QFileInfo(path).isFile())
        return;
    if (m_kind == CMediaImporter::KindSound) {
        const QFileInfo info(path);
        m_preview->setText(tr("%1\n%2 bytes").arg(info.fileName()).arg(info.size()));
        return;
    }
    KesAccusoft kit;
    if (!kit.LoadImg(path)) {
        m_preview->setText(tr("No preview"));
        return;
    }
    QString note = QStringLiteral("%1 x %2").arg(kit.image().width()).arg(kit.image().height());
    if (m_strip && KesAccusoft::IsFileAnimatedGif(path))
        note += tr(", %1 pictures").arg(KesAccusoft::GetImageCount(path));
    // Scaling keeps the proportions within 128 by 112: 640 x 480 becomes 128 x 96, and a small 16
    // x 16 picture grows to 112 x 112.
    m_preview->setPixmap(QPixmap::fromImage(
        kit.image().scaled(kPreviewSize, kPreviewSize - 16, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_preview->setToolTip(note);
}

// The path works both ways: a non-empty one is preselected, and the chosen one replaces it. On
// cancel both path and convertExt keep what the caller passed in.
bool CMediaFileDialog::ChooseFile(QObject* parent, int kind, bool animatedGif, QString& path, QString& convertExt)
{
    CMediaFileWindow dialog(qobject_cast<QWidget*>(parent), kind, animatedGif);
    if (!path.isEmpty())
        dialog.selectFile(path);
    if (AnimatorModal::run(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = dialog.selectedFiles().first();
    convertExt = dialog.ConvertExt();
    return true;
}
