/*
 * Turns a logical font into dialog controls and back again. The constructor fills the controls
 * from the caller's font, which stays in m_font as the base that logFont later copies and
 * overwrites with the choices. TheseFonts and SetColor adjust the dialog before it is run; the
 * colour row's button stays hidden until SetColor is called.
 */
#include "platform/ui/KesFontDlg.h"

#include "platform/ui/KesColorButton.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

#include <cmath>

KesFontDlg::KesFontDlg(const KesLogFont& font, QWidget* parent)
    : QDialog(parent), m_font(font), m_face(new QComboBox(this)), m_size(new QSpinBox(this)),
      m_bold(new QCheckBox(QStringLiteral("&Bold"), this)), m_italic(new QCheckBox(QStringLiteral("&Italic"), this)),
      m_underline(new QCheckBox(QStringLiteral("&Underline"), this)),
      m_strike(new QCheckBox(QStringLiteral("Stri&keout"), this)), m_color(new KesColorButton(this))
{
    setWindowTitle(QStringLiteral("Font"));
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("&Font:"), m_face);
    form->addRow(QStringLiteral("&Size:"), m_size);
    form->addRow(m_bold);
    form->addRow(m_italic);
    form->addRow(m_underline);
    form->addRow(m_strike);
    form->addRow(QStringLiteral("&Color:"), m_color);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_color, &QPushButton::clicked, this, [this] {
        const QColor c = QColorDialog::getColor(m_color->GetColor(), this, QString(), QColorDialog::DontUseNativeDialog);
        if (c.isValid())
            m_color->SetColor(c);
    });
    m_size->setRange(1, 500);
    // A negative height is the character height in pixels at 96 dots per inch.
    const int pixels = std::abs(font.height);
    // Height -16 gives 16 * 72 / 96 = 12 points; height 0 becomes 1, the least the box takes.
    m_size->setValue(qMax(1, int(std::lround(pixels * 72.0 / 96.0))));
    // Weights from 600 up show as bold; logFont gives back just 700 or 400.
    m_bold->setChecked(font.weight >= 600);
    m_italic->setChecked(font.italic);
    m_underline->setChecked(font.underline);
    m_strike->setChecked(font.strikeOut);
    m_color->hide();
    // Until the caller offers a list, the font's own face is the one choice.
    TheseFonts({font.faceName});
}

void KesFontDlg::TheseFonts(const QStringList& faces)
{
    m_face->clear();
    m_face->addItems(faces);
    // The match ignores case; findText gives -1 for a face not listed, which becomes the first
    // entry.
    m_face->setCurrentIndex(qMax(0, m_face->findText(m_font.faceName, Qt::MatchFixedString)));
}

void KesFontDlg::SetColor(quint32 colour)
{
    m_bColorUsed = true;
    // Red sits in the lowest byte: 0xFF8000 is red 0, green 128, blue 255.
    m_color->SetColor(QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)));
    m_color->show();
}

quint32 KesFontDlg::color() const
{
    const QColor c = m_color->GetColor();
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

KesLogFont KesFontDlg::logFont() const
{
    // Starting from the caller's font keeps the fields that have no control here.
    KesLogFont f = m_font;
    f.faceName = m_face->currentText();
    f.height = KesFont::HeightFromPoints(m_size->value());
    f.weight = m_bold->isChecked() ? 700 : 400;
    f.italic = m_italic->isChecked();
    f.underline = m_underline->isChecked();
    f.strikeOut = m_strike->isChecked();
    return f;
}
