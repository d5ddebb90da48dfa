#pragma once

#include "platform/gdi/GdiTypes.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The General page of the Options sheet: the defaults of a new animation,
// the rotate fill colour, the start-up dialog and compiler logging.
class CPpgOptionsGeneral : public QWidget
{
    Q_OBJECT
public:
    explicit CPpgOptionsGeneral(QWidget* parent = nullptr);

    // Controls from the fields (false) or fields from the controls (true).
    void UpdateData(bool save);
    // Leaving the page: false (with the message shown and the colour text
    // selected and focused) when the colour text is not three numbers 0..255.
    bool OnKillActive();
    // "...": picks a colour starting from the edit's colour.
    void OnColorButton();
    // 0 when the text scans as "%d,%d,%d" with each number in 0..255, else the
    // message id that refuses it.
    static int CheckRotateFillColor(const QString& text);

    // Replaces the colour dialog (tests).
    std::function<bool(COLORREF& colour)> m_chooseColor;

    int m_framesPerSecond = 10;
    int m_frameCount = 50;
    QString m_colorText = QStringLiteral("0,255,0");
    bool m_showStartupDialog = true;
    bool m_logCompilerErrors = false;

    QSpinBox* m_framesPerSecondSpin;
    QSpinBox* m_frameCountSpin;
    QLineEdit* m_colorEdit;
    QPushButton* m_colorButton;
    QCheckBox* m_startupCheck;
    QCheckBox* m_logCheck;
};
