/*
 * Lets the user choose what an animation export writes and hands the choice on as ExportParams.
 * The settings live in members, apart from the controls: the constructor or SetSettings fills
 * them, the first show copies them into the controls, and OnOK copies the controls back once its
 * checks pass. ApplyTo and GetSettings read the members, so they see edits only after OK. The
 * chosen type drives the rest of the window, since it decides whether the GIF fields are enabled
 * and which colour depths are offered.
 */
#include "animoutput/ui/CDlgExport.h"

#include "animation/CAnimationTimeline.h"
#include "animoutput/ExportStrings.h"
#include "platform/KesFile.h"
#include "platform/MessageService.h"
#include "platform/gdi/ColorText.h"
#include "platform/ui/PropertySheet.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Serves both as the entry's label and as the key OnTypeChanged finds it by, so the two cannot
// drift apart.
const char* const kTrueColor = "True Color";

// An edit with a spin button beside it that steps the edit's number.
QSpinBox* spinFor(QLineEdit* edit, QWidget* parent)
{
    auto* spin = new QSpinBox(parent);
    spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    spin->setMaximumWidth(20);
    // The edit is the connection's context object, so Qt drops the link when the edit is destroyed
    // and the lambda never uses a dead pointer.
    QObject::connect(spin, qOverload<int>(&QSpinBox::valueChanged), edit,
                     [edit](int v) { edit->setText(QString::number(v)); });
    return spin;
}

}

// Creates and wires the controls but puts no settings in them; that waits for OnInitDialog, so
// SetSettings can still replace these defaults before the first show. The last frame starts as the
// timeline's frame count.
CDlgExport::CDlgExport(const CAnimationTimeline& timeline, QWidget* parent)
    : QDialog(parent), m_nLast(timeline.GetFrameCount()), m_timeline(timeline)
{
    // The GIF plays at the animation's own speed unless the user says otherwise.
    m_nDelay = DelayForFrameRate(timeline.GetFrameRate());
    ExportStrings::ensure();
    setWindowTitle(QStringLiteral("Export"));
    chooseFile = [this](const QString& filter, const QString& ext, const QString& current) {
        QFileDialog dialog(this, QString(), current, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(ext);
        // The export asks before it replaces a file.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        // An empty string means the user cancelled, and OnBrowseFile then keeps the name already
        // entered.
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first() : QString();
    };
    chooseColor = [this](COLORREF initial, COLORREF& chosen) {
        const QColor c = QColorDialog::getColor(ColorRefToQColor(initial), this);
        if (!c.isValid())
            return false;
        chosen = QColorToColorRef(c);
        return true;
    };

    auto* typeBox = new QGroupBox(QStringLiteral("Type"), this);
    m_gif = new QRadioButton(QStringLiteral("&Animated Gif"), typeBox);
    m_bmp = new QRadioButton(QStringLiteral("Individual &Bitmaps"), typeBox);
    m_avi = new QRadioButton(QStringLiteral("&Video (AVI)"), typeBox);
    auto* typeLayout = new QVBoxLayout(typeBox);
    for (QRadioButton* b : {m_gif, m_bmp, m_avi}) {
        typeLayout->addWidget(b);
        // A change of type toggles two buttons, one off and one on. Acting only on the one turned
        // on runs the update once.
        connect(b, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                OnTypeChanged();
        });
    }

    auto* framesBox = new QGroupBox(QStringLiteral("Frames"), this);
    auto* framesLayout = new QGridLayout(framesBox);
    m_first = new QLineEdit(framesBox);
    m_firstSpin = spinFor(m_first, framesBox);
    m_last = new QLineEdit(framesBox);
    m_lastSpin = spinFor(m_last, framesBox);
    auto* firstLabel = new QLabel(QStringLiteral("&First:"), framesBox);
    firstLabel->setBuddy(m_first);
    auto* lastLabel = new QLabel(QStringLiteral("&Last:"), framesBox);
    lastLabel->setBuddy(m_last);
    framesLayout->addWidget(firstLabel, 0, 0);
    framesLayout->addWidget(m_first, 0, 1);
    framesLayout->addWidget(m_firstSpin, 0, 2);
    framesLayout->addWidget(lastLabel, 1, 0);
    framesLayout->addWidget(m_last, 1, 1);
    framesLayout->addWidget(m_lastSpin, 1, 2);
    m_colors = new QComboBox(this);
    // The order matters: OnInitDialog and OnOK treat index 0 as 4 bits, 1 as 8 bits and 2 as 24
    // bits. The last entry comes and goes with the type, so the first two keep their places.
    m_colors->addItems({QStringLiteral("16"), QStringLiteral("256"), QLatin1String(kTrueColor)});
    auto* colorsLabel = new QLabel(QStringLiteral("&Colors:"), this);
    colorsLabel->setBuddy(m_colors);

    auto* outputBox = new QGroupBox(QStringLiteral("Output"), this);
    auto* outputLayout = new QHBoxLayout(outputBox);
    m_file = new QLineEdit(outputBox);
    m_browseFile = new QPushButton(QStringLiteral("..."), outputBox);
    m_browseFile->setAccessibleName(QStringLiteral("Choose the file"));
    auto* fileLabel = new QLabel(QStringLiteral("F&ilename:"), outputBox);
    fileLabel->setBuddy(m_file);
    outputLayout->addWidget(fileLabel);
    outputLayout->addWidget(m_file);
    outputLayout->addWidget(m_browseFile);
    connect(m_file, &QLineEdit::textChanged, this, [this] { OnFileNameChanged(); });
    connect(m_browseFile, &QPushButton::clicked, this, [this] { OnBrowseFile(); });

    m_gifGroup = new QGroupBox(QStringLiteral("GIF Settings"), this);
    auto* gifLayout = new QGridLayout(m_gifGroup);
    m_transparent = new QCheckBox(QStringLiteral("&Transparent Color"), m_gifGroup);
    m_color = new QLineEdit(m_gifGroup);
    m_browseColor = new QPushButton(QStringLiteral("..."), m_gifGroup);
    m_browseColor->setAccessibleName(QStringLiteral("Choose the transparent colour"));
    m_delayLabel = new QLabel(QStringLiteral("&Delay (10ths of Second):"), m_gifGroup);
    m_delay = new QLineEdit(m_gifGroup);
    m_delayLabel->setBuddy(m_delay);
    m_playLabel = new QLabel(QStringLiteral("&Play Count (0 = Infinite):"), m_gifGroup);
    m_play = new QLineEdit(m_gifGroup);
    m_playLabel->setBuddy(m_play);
    gifLayout->addWidget(m_transparent, 0, 0);
    gifLayout->addWidget(m_color, 0, 1);
    gifLayout->addWidget(m_browseColor, 0, 2);
    gifLayout->addWidget(m_delayLabel, 1, 0);
    gifLayout->addWidget(m_delay, 1, 1);
    gifLayout->addWidget(m_playLabel, 2, 0);
    gifLayout->addWidget(m_play, 2, 1);
    connect(m_transparent, &QCheckBox::toggled, this, [this] { OnTransparentChanged(); });
    connect(m_browseColor, &QPushButton::clicked, this, [this] { OnBrowseColor(); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    // OnFileNameChanged uses m_ok, so the file name's text must not change before this point.
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgExport::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgExport::reject);

    auto* layout = new QGridLayout(this);
    layout->addWidget(typeBox, 0, 0, 2, 1);
    layout->addWidget(framesBox, 0, 1);
    auto* colorsRow = new QHBoxLayout;
    colorsRow->addWidget(colorsLabel);
    colorsRow->addWidget(m_colors);
    layout->addLayout(colorsRow, 1, 1);
    layout->addWidget(outputBox, 2, 0, 1, 2);
    layout->addWidget(m_gifGroup, 3, 0, 1, 2);
    layout->addWidget(buttons, 4, 0, 1, 2);
}

QWidget* CDlgExport::control(int id) const
{
    switch (id) {
    case IDC_TYPE_GIF: return m_gif;
    case IDC_TYPE_BMP: return m_bmp;
    case IDC_TYPE_AVI: return m_avi;
    case IDC_FIRST: return m_first;
    case IDC_FIRST_SPIN: return m_firstSpin;
    case IDC_LAST: return m_last;
    case IDC_LAST_SPIN: return m_lastSpin;
    case IDC_COLORS: return m_colors;
    case IDC_FILENAME: return m_file;
    case IDC_BROWSE_FILE: return m_browseFile;
    case IDC_GIF_GROUP: return m_gifGroup;
    case IDC_TRANSPARENT: return m_transparent;
    case IDC_COLOR: return m_color;
    case IDC_BROWSE_COLOR: return m_browseColor;
    case IDC_DELAY_LABEL: return m_delayLabel;
    case IDC_DELAY: return m_delay;
    case IDC_PLAY_LABEL: return m_playLabel;
    case IDC_PLAY_COUNT: return m_play;
    default: return nullptr;
    }
}

// Fills the controls on the first show only. Showing the dialog again keeps what the user entered,
// and a later SetSettings changes the members without touching the controls.
void CDlgExport::showEvent(QShowEvent* event)
{
    if (!m_initialised)
        OnInitDialog();
    QDialog::showEvent(event);
}

// Falls back to the animated GIF when no button is checked, as is the case before updateData first
// runs.
int CDlgExport::selectedType() const
{
    return m_avi->isChecked() ? ExportParams::Video : m_bmp->isChecked() ? ExportParams::Bitmaps : ExportParams::AnimatedGif;
}

// Works in one direction only, from members to controls. Saving is left to OnOK, which has to
// check the input before it stores anything.
void CDlgExport::updateData(bool save)
{
    if (save)
        return;
    (m_nType == ExportParams::Video ? m_avi : m_nType == ExportParams::Bitmaps ? m_bmp : m_gif)->setChecked(true);
    m_first->setText(QString::number(m_nFirst));
    m_last->setText(QString::number(m_nLast));
    m_file->setText(m_strFileName);
    m_transparent->setChecked(m_bTransparent);
    m_color->setText(m_strColor);
    m_delay->setText(QString::number(m_nDelay));
    m_play->setText(QString::number(m_nPlayCount));
}

void CDlgExport::OnInitDialog()
{
    m_initialised = true;
    updateData(false);
    m_colors->setCurrentIndex(m_nBitDepth == 4 ? 0 : 1);
    // An empty timeline still gives the range 1 to 1, which keeps the bounds of the clamps below
    // in order.
    const int frames = std::max(1, m_timeline.GetFrameCount());
    for (QSpinBox* spin : {m_firstSpin, m_lastSpin}) {
        // A new spin box holds 0, so this range moves it to 1 and would signal that change.
        // Unblocked, the signal would overwrite the edit: a last frame of 12 would turn into 1.
        const QSignalBlocker quiet(spin);
        spin->setRange(1, frames);
    }
    {
        // Blocked for the same reason. With 20 frames and a stored last frame of 50, the spin box
        // takes 20 while the edit still shows 50.
        const QSignalBlocker a(m_firstSpin), b(m_lastSpin);
        m_firstSpin->setValue(std::clamp(m_nFirst, 1, frames));
        m_lastSpin->setValue(std::clamp(m_nLast, 1, frames));
    }
    OnTypeChanged();
    // Done after OnTypeChanged, which settles whether the True Color entry exists. A GIF with a
    // stored depth of 24 stays on 256 colours.
    if (m_nBitDepth == 24 && selectedType() != ExportParams::AnimatedGif)
        m_colors->setCurrentIndex(2);
    // Setting an empty name on an empty edit sends no textChanged, so without this call OK would
    // stay enabled with no file name.
    OnFileNameChanged();
}

void CDlgExport::OnTypeChanged()
{
    const bool gif = selectedType() == ExportParams::AnimatedGif;
    for (QWidget* w : std::initializer_list<QWidget*>{m_gifGroup, m_delayLabel, m_delay, m_playLabel, m_play, m_transparent})
        w->setEnabled(gif);
    // The colour field depends on the type as well as on the check box, so it is worked out again
    // here.
    OnTransparentChanged();
    const int trueColor = m_colors->findText(QLatin1String(kTrueColor));
    if (gif && trueColor >= 0) {
        // Moves the selection to 256 before its entry goes, so the combo box does not pick a
        // replacement itself.
        if (m_colors->currentIndex() == trueColor)
            m_colors->setCurrentIndex(1);
        m_colors->removeItem(trueColor);
    } else if (!gif && trueColor < 0) {
        m_colors->addItem(QLatin1String(kTrueColor));
    }
}

void CDlgExport::OnTransparentChanged()
{
    const bool on = selectedType() == ExportParams::AnimatedGif && m_transparent->isChecked();
    m_color->setEnabled(on);
    m_browseColor->setEnabled(on);
}

void CDlgExport::OnBrowseFile()
{
    static const struct {
        const char* filter;
        const char* ext;
    } kinds[] = {{"Animated Gif File (*.gif)", "gif"}, {"Bitmap Files (*.bmp)", "bmp"}, {"Video for Windows File (*.avi)", "avi"}};
    // The table is indexed by the type's value, so its rows must stay in the order of the
    // ExportParams constants: GIF, bitmaps, video.
    const auto& kind = kinds[selectedType()];
    const QString chosen = chooseFile ? chooseFile(QLatin1String(kind.filter), QLatin1String(kind.ext), m_file->text()) : QString();
    if (!chosen.isEmpty())
        m_file->setText(chosen);
    OnFileNameChanged();
}

void CDlgExport::OnBrowseColor()
{
    COLORREF chosen = 0;
    // The dialog opens on the colour now in the field, and cancelling leaves that text as it is.
    if (chooseColor && chooseColor(ColorFromText(m_color->text()), chosen))
        m_color->setText(ColorToText(chosen));
}

void CDlgExport::OnFileNameChanged() { m_ok->setEnabled(!m_file->text().isEmpty()); }

void CDlgExport::accept()
{
    OnOK();
}

// Checks everything first and stores afterwards. Each early return leaves the dialog open and the
// members as they were, so a refused OK never leaves half of the new settings behind.
bool CDlgExport::OnOK()
{
    int first = 0, last = 0, delay = 0, plays = 0;
    if (!PropertyPage::ExchangeInt(m_first, first, true, 1, 1000) || !PropertyPage::ExchangeInt(m_last, last, true, 1, 1000))
        return false;
    const int type = selectedType();
    const bool gif = type == ExportParams::AnimatedGif;
    // The GIF settings are read only where they apply.
    if (gif && (!PropertyPage::ExchangeInt(m_delay, delay, true, 0, 6553)
                || !PropertyPage::ExchangeInt(m_play, plays, true, 0, 65535)))
        return false;
    const QString file = m_file->text();
    if (file.isEmpty())
        return false;
    // A bitmap export writes numbered files beside the name, never the name
    // itself, so only the GIF and the video are asked about here. Nothing is
    // deleted: the export replaces the file once the new one is complete.
    bool confirmed = false;
    if (type != ExportParams::Bitmaps && KesFile::IsFile(file)) {
        if (Messages::box(IDS_EXPORT_FILE_EXISTS_DLG, MB_YESNO | MB_ICONQUESTION, file) != IDYES)
            return false;
        confirmed = true;
    }
    // Nothing from here on can refuse the input, so the members change together.
    m_nType = type;
    m_nFirst = first;
    m_nLast = last;
    // For the other types the delay and play count keep their earlier values, because the locals
    // were never read from the fields.
    if (gif) {
        m_nDelay = delay;
        m_nPlayCount = plays;
    }
    m_strFileName = file;
    m_bTransparent = m_transparent->isChecked();
    m_strColor = m_color->text();
    m_transparentColor = ColorFromText(m_strColor);
    const int colourChoice = m_colors->currentIndex();
    // Anything other than the first or third entry means 8 bits, including no selection at all. A
    // GIF cannot reach 24, since its list has no third entry.
    m_nBitDepth = colourChoice == 0 ? 4 : colourChoice == 2 ? 24 : 8;
    // Stays false for a bitmap export and for a file that did not exist, so it is true only when
    // the user agreed to replace this file.
    m_bOverwriteConfirmed = confirmed;
    // The qualified call closes the dialog; a plain accept() would come back to OnOK and recurse.
    QDialog::accept();
    return true;
}

void CDlgExport::ApplyTo(ExportParams& params) const
{
    params.outputType = m_nType;
    params.firstFrame = m_nFirst;
    params.lastFrame = m_nLast;
    params.colorDepth = m_nBitDepth;
    params.filePath = m_strFileName;
    params.transparent = m_bTransparent;
    params.transparentColor = m_transparentColor;
    // The dialog holds tenths of a second and this gives hundredths, the unit GIF files use: 3
    // becomes 30. The limit of 6553 gives 65530, which still fits in 16 bits.
    params.delay = m_nDelay * 10;
    params.playCount = m_nPlayCount;
    params.overwriteConfirmed = m_bOverwriteConfirmed;
    params.abort = false;
}

// Gives the time of one frame in tenths of a second, rounded to the nearest by adding half the
// divisor first. At 4 frames per second, (10 + 2) / 4 is 3; at 30, (10 + 15) / 30 is 0, which the
// clamp raises to 1.
int CDlgExport::DelayForFrameRate(int framesPerSecond)
{
    // Guards the division. Without a usable rate the delay is 0, below the minimum of 1 that real
    // rates get.
    if (framesPerSecond <= 0)
        return 0;
    return std::clamp((10 + framesPerSecond / 2) / framesPerSecond, 1, 6553);
}

// Leaves out the parsed colour, which SetSettings derives again from the text, and the overwrite
// answer, which belongs to one file and one OK.
CDlgExport::Settings CDlgExport::GetSettings() const
{
    return {m_nType, m_nFirst, m_nLast, m_nBitDepth, m_strFileName, m_bTransparent, m_strColor, m_nDelay, m_nPlayCount};
}

void CDlgExport::SetSettings(const Settings& s)
{
    m_nType = s.type;
    m_nFirst = s.first;
    m_nLast = s.last;
    m_nBitDepth = s.bitDepth;
    m_strFileName = s.fileName;
    m_bTransparent = s.transparent;
    m_strColor = s.color;
    // Parsed here as well as in OnOK, so that ApplyTo gets a colour matching the text even if the
    // dialog is never shown.
    m_transparentColor = ColorFromText(m_strColor);
    m_nDelay = s.delay;
    m_nPlayCount = s.playCount;
}
