/*
 * Lets the user pick a video codec with its quality and key frame rate and gives the result back
 * as one VideoCodecChoice. The widgets start from the initial choice, a codec change enables the
 * settings that codec has, and OK checks the rate before it writes the choice. Choose wraps this
 * in a modal call and carries the accepted choice over to the next one.
 */
#include "animoutput/ui/CDlgVideoSettings.h"

#include "platform/ui/PropertySheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QVBoxLayout>

CDlgVideoSettings::CDlgVideoSettings(const VideoCodecRequest& request, const VideoCodecChoice& initial, QWidget* parent)
    : QDialog(parent), m_codecs(VideoCodecs::available()), m_choice(initial)
{
    setWindowTitle(QStringLiteral("Video Settings"));
    m_codec = new QComboBox(this);
    for (const VideoCodecInfo& c : m_codecs)
        m_codec->addItem(c.name, c.key);
    m_qualityLabel = new QLabel(this);
    m_quality = new QSlider(Qt::Horizontal, this);
    m_qualityLabel->setBuddy(m_quality);
    m_quality->setRange(1, 100);
    m_keyFrames = new QCheckBox(QStringLiteral("&Key Frame Every"), this);
    m_keyRate = new QLineEdit(this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Compressor:"), m_codec);
    form->addRow(m_qualityLabel, m_quality);
    auto* keyRow = new QHBoxLayout;
    keyRow->addWidget(m_keyFrames);
    keyRow->addWidget(m_keyRate);
    keyRow->addWidget(new QLabel(QStringLiteral("frames"), this));
    form->addRow(keyRow);
    form->addRow(new QLabel(QStringLiteral("%1 x %2, %3 bits per pixel").arg(request.width).arg(request.height).arg(request.bitCount), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgVideoSettings::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgVideoSettings::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // findData gives -1 for a key that is not in the list; the first codec is taken then.
    const int at = m_codec->findData(initial.key);
    m_codec->setCurrentIndex(at >= 0 ? at : 0);
    m_quality->setValue(std::clamp(initial.quality, 1, 100));
    m_keyFrames->setChecked(initial.keyFrameRate > 0);
    // A rate of 0 shows as an unchecked box, but the field still gets the default rate, so
    // checking the box offers a valid number.
    m_keyRate->setText(QString::number(initial.keyFrameRate > 0 ? initial.keyFrameRate : VideoCodecChoice().keyFrameRate));
    // The values above were set before these connections, so no handler has run yet; the label
    // text and the enabled states are brought up to date by hand below.
    connect(m_codec, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { OnCodecChanged(); });
    connect(m_quality, &QSlider::valueChanged, this,
            [this](int v) { m_qualityLabel->setText(QStringLiteral("&Quality: %1").arg(v)); });
    connect(m_keyFrames, &QCheckBox::toggled, this, [this] { OnKeyFramesChanged(); });
    m_qualityLabel->setText(QStringLiteral("&Quality: %1").arg(m_quality->value()));
    OnCodecChanged();
}

void CDlgVideoSettings::OnCodecChanged()
{
    const int i = m_codec->currentIndex();
    // With an empty list the index is -1, and a default info takes the place of an entry out of
    // bounds.
    const VideoCodecInfo info = i >= 0 && i < m_codecs.size() ? m_codecs[i] : VideoCodecInfo();
    m_quality->setEnabled(info.hasQuality);
    m_qualityLabel->setEnabled(info.hasQuality);
    m_keyFrames->setEnabled(info.hasKeyFrames);
    OnKeyFramesChanged();
}

// Both conditions count: the box keeps its check while a codec disables it, and the rate must not
// stay editable then.
void CDlgVideoSettings::OnKeyFramesChanged() { m_keyRate->setEnabled(m_keyFrames->isEnabled() && m_keyFrames->isChecked()); }

void CDlgVideoSettings::accept() { OnOK(); }

// False leaves the dialog open with m_choice untouched, since both checks come before the first
// write to it.
bool CDlgVideoSettings::OnOK()
{
    const int i = m_codec->currentIndex();
    if (i < 0 || i >= m_codecs.size())
        return false;
    int rate = 1;
    // Read only while enabled, so text left in a disabled field cannot block OK.
    if (m_keyRate->isEnabled() && !PropertyPage::ExchangeInt(m_keyRate, rate, true, 1, 1000))
        return false;
    m_choice.key = m_codecs[i].key;
    m_choice.quality = m_quality->value();
    if (!m_keyFrames->isEnabled()) {
        // A codec without key frames does not use the rate: the one shown is
        // kept for the next codec that does.
        bool ok = false;
        const int shown = m_keyRate->text().trimmed().toInt(&ok);
        // A shown 5 is kept as 5, while 0, 1001 or letters silently become the default rate.
        m_choice.keyFrameRate = ok && shown >= 1 && shown <= 1000 ? shown : VideoCodecChoice().keyFrameRate;
    } else {
        // Without the check every frame stands alone (0, which the encoder takes as 1).
        m_choice.keyFrameRate = m_keyFrames->isChecked() ? rate : 0;
    }
    // Qualified, because the override of accept calls OnOK again.
    QDialog::accept();
    return true;
}

bool CDlgVideoSettings::Choose(QWidget* parent, const VideoCodecRequest& request, VideoCodecChoice& choice)
{
    // The dialog starts from the last accepted choice, not from what the caller passes in; a
    // cancel changes neither.
    static VideoCodecChoice last;
    CDlgVideoSettings dialog(request, last, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    choice = last = dialog.choice();
    return true;
}
