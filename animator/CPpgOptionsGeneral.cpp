/*
 * Shows the general options and moves them between plain member fields and controls through
 * UpdateData. A caller that changes the fields must call UpdateData(false) to show them, and reads
 * them after OnKillActive or UpdateData(true). The colour stays text throughout and is checked
 * only when the page is left.
 */
#include "animator/CPpgOptionsGeneral.h"

#include "animator/AnimatorStrings.h"
#include "platform/MessageService.h"
#include "platform/gdi/ColorText.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>

CPpgOptionsGeneral::CPpgOptionsGeneral(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("General"));
    m_framesPerSecondSpin = new QSpinBox(this);
    // The spin box clamps what it is given: a field of 30 is shown as 20, and the next
    // UpdateData(true) writes 20 back to the field.
    m_framesPerSecondSpin->setRange(1, 20);
    m_frameCountSpin = new QSpinBox(this);
    m_frameCountSpin->setRange(1, 1000);
    m_colorEdit = new QLineEdit(this);
    m_colorEdit->setMaxLength(255);
    m_colorButton = new QPushButton(QStringLiteral("..."), this);
    m_colorButton->setAccessibleName(QStringLiteral("Choose the rotate fill colour"));
    m_startupCheck = new QCheckBox(QStringLiteral("Show S&tartup Dialog"), this);
    m_logCheck = new QCheckBox(QStringLiteral("&Log Compiler Errors"), this);

    auto* colorRow = new QHBoxLayout;
    colorRow->addWidget(m_colorEdit);
    colorRow->addWidget(m_colorButton);
    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("&Frames per second:"), m_framesPerSecondSpin);
    form->addRow(QStringLiteral("Frame &count:"), m_frameCountSpin);
    // A row of several widgets gets no buddy from the form: the label is made here.
    auto* colorLabel = new QLabel(QStringLiteral("&Rotate fill color:"), this);
    colorLabel->setBuddy(m_colorEdit);
    form->addRow(colorLabel, colorRow);
    form->addRow(m_startupCheck);
    form->addRow(m_logCheck);
    connect(m_colorButton, &QPushButton::clicked, this, &CPpgOptionsGeneral::OnColorButton);

    // The default chooser; a cancelled dialog yields an invalid colour, and `colour` is then left
    // untouched.
    m_chooseColor = [this](COLORREF& colour) {
        const QColor chosen = QColorDialog::getColor(ColorRefToQColor(colour), this);
        if (!chosen.isValid())
            return false;
        colour = QColorToColorRef(chosen);
        return true;
    };
    UpdateData(false);
}

void CPpgOptionsGeneral::UpdateData(bool save)
{
    if (save) {
        m_framesPerSecond = m_framesPerSecondSpin->value();
        m_frameCount = m_frameCountSpin->value();
        m_colorText = m_colorEdit->text();
        m_showStartupDialog = m_startupCheck->isChecked();
        m_logCompilerErrors = m_logCheck->isChecked();
    } else {
        m_framesPerSecondSpin->setValue(m_framesPerSecond);
        m_frameCountSpin->setValue(m_frameCount);
        // Cut to the same 255 characters that the edit accepts from typing.
        m_colorEdit->setText(m_colorText.left(255));
        m_startupCheck->setChecked(m_showStartupDialog);
        m_logCheck->setChecked(m_logCompilerErrors);
    }
}

int CPpgOptionsGeneral::CheckRotateFillColor(const QString& text)
{
    // Spaces may precede a number but not a comma: "0, 255, 0" matches and "0 ,255,0" does not.
    // There is no end anchor, so text after the third number is ignored.
    static const QRegularExpression three(QStringLiteral("^\\s*([+-]?\\d+),\\s*([+-]?\\d+),\\s*([+-]?\\d+)"));
    const QRegularExpressionMatch m = three.match(text);
    if (m.hasMatch()) {
        bool inRange = true;
        for (int i = 1; i <= 3; ++i) {
            bool ok = false;
            // `ok` turns false when the digits overflow an int, so a huge number is refused just
            // as 256 is.
            const int n = m.captured(i).toInt(&ok);
            inRange = inRange && ok && n >= 0 && n <= 255;
        }
        if (inRange)
            return 0;
    }
    // Only truly empty text gets the "no colour" message; blanks alone count as a bad colour.
    return text.isEmpty() ? IDS_NO_ROTATE_FILL_COLOR : IDS_BAD_ROTATE_FILL_COLOR;
}

bool CPpgOptionsGeneral::OnKillActive()
{
    // Saving first makes the check see the text now in the edit. The fields keep the new values
    // even when the page is refused.
    UpdateData(true);
    const int message = CheckRotateFillColor(m_colorText);
    if (message == 0)
        return true;
    Messages::box(message, MB_OK | MB_ICONEXCLAMATION, m_colorText);
    m_colorEdit->selectAll();
    m_colorEdit->setFocus();
    return false;
}

void CPpgOptionsGeneral::OnColorButton()
{
    COLORREF colour = ColorFromText(m_colorEdit->text());
    // An empty std::function would throw when called, hence the first test. Only the edit changes
    // here; m_colorText follows at the next UpdateData(true).
    if (m_chooseColor && m_chooseColor(colour))
        m_colorEdit->setText(ColorToText(colour));
}
