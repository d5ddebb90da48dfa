#pragma once

#include "platform/gdi/KesFont.h"

#include <QDialog>
#include <QStringList>

class KesColorButton;
class QCheckBox;
class QComboBox;
class QSpinBox;

// The font dialog of the value helpers: a face from a fixed list, a size in
// points, the styles, and a colour when the caller offers one. It edits a
// logical font and keeps what the caller gave for anything it does not show.
class KesFontDlg : public QDialog
{
public:
    explicit KesFontDlg(const KesLogFont& font, QWidget* parent = nullptr);

    // Only these faces are offered; a font of another face starts on the first.
    void TheseFonts(const QStringList& faces);
    // Offers a colour; colorUsed() tells afterwards that it was offered.
    void SetColor(quint32 colour);
    bool colorUsed() const { return m_bColorUsed; }
    quint32 color() const;
    // The font as chosen (after OK).
    KesLogFont logFont() const;

    QComboBox* faceBox() const { return m_face; }
    QSpinBox* sizeBox() const { return m_size; }
    QCheckBox* boldBox() const { return m_bold; }
    QCheckBox* italicBox() const { return m_italic; }
    QCheckBox* underlineBox() const { return m_underline; }
    QCheckBox* strikeOutBox() const { return m_strike; }
    KesColorButton* colorButton() const { return m_color; }

private:
    KesLogFont m_font;
    bool m_bColorUsed = false;
    QComboBox* m_face;
    QSpinBox* m_size;
    QCheckBox* m_bold;
    QCheckBox* m_italic;
    QCheckBox* m_underline;
    QCheckBox* m_strike;
    KesColorButton* m_color;
};
