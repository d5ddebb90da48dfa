#pragma once

#include "animoutput/ExportParams.h"

#include <QDialog>

#include <functional>

class CAnimationTimeline;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The Export dialog: output type, frame range, colours, file and the GIF
// settings. Its values go into the export parameters through ApplyTo.
class CDlgExport : public QDialog
{
public:
    enum ControlId : int {
        IDC_TYPE_GIF = 1090, IDC_TYPE_BMP = 1091, IDC_TYPE_AVI = 1111,
        IDC_FIRST = 1042, IDC_FIRST_SPIN = 1061, IDC_LAST = 1043, IDC_LAST_SPIN = 1062,
        IDC_COLORS = 1084, IDC_FILENAME = 203, IDC_BROWSE_FILE = 1008, IDC_GIF_GROUP = 1092,
        IDC_TRANSPARENT = 1085, IDC_COLOR = 1094, IDC_BROWSE_COLOR = 1001,
        IDC_DELAY_LABEL = 1093, IDC_DELAY = 1089, IDC_PLAY_LABEL = 1095, IDC_PLAY_COUNT = 1096,
    };

    CDlgExport(const CAnimationTimeline& timeline, QWidget* parent = nullptr);

    // The file and colour choosers; tests replace them.
    std::function<QString(const QString& filter, const QString& defaultExt, const QString& current)> chooseFile;
    std::function<bool(COLORREF initial, COLORREF& chosen)> chooseColor;

    void OnInitDialog();
    void OnTypeChanged();
    void OnTransparentChanged();
    void OnBrowseFile();
    void OnBrowseColor();
    void OnFileNameChanged();
    // True when the dialog closed with OK.
    bool OnOK();

    // The values after OK, in the export's units.
    void ApplyTo(ExportParams& params) const;

    // What the dialog shows, kept from one export to the next.
    struct Settings {
        int type;
        int first;
        int last;
        int bitDepth;
        QString fileName;
        bool transparent;
        QString color;
        int delay;
        int playCount;
    };
    Settings GetSettings() const;
    // Before the dialog is shown.
    void SetSettings(const Settings& settings);
    // The GIF delay in tenths of a second that plays at this frame rate (at least 1).
    static int DelayForFrameRate(int framesPerSecond);

    int m_nType = ExportParams::AnimatedGif;
    int m_nFirst = 1;
    int m_nLast = 1;
    int m_nBitDepth = 8;
    QString m_strFileName;
    bool m_bTransparent = false;
    QString m_strColor = QStringLiteral("0,0,0");
    COLORREF m_transparentColor = 0;
    int m_nDelay = 0;     // tenths of a second
    int m_nPlayCount = 0;
    bool m_bOverwriteConfirmed = false;

    QWidget* control(int id) const;
    QComboBox* colors() const { return m_colors; }
    QPushButton* okButton() const { return m_ok; }

protected:
    void showEvent(QShowEvent* event) override;
    void accept() override;

private:
    void updateData(bool save);
    int selectedType() const;

    const CAnimationTimeline& m_timeline;
    bool m_initialised = false;
    QRadioButton* m_gif;
    QRadioButton* m_bmp;
    QRadioButton* m_avi;
    QLineEdit* m_first;
    QSpinBox* m_firstSpin;
    QLineEdit* m_last;
    QSpinBox* m_lastSpin;
    QComboBox* m_colors;
    QLineEdit* m_file;
    QPushButton* m_browseFile;
    QGroupBox* m_gifGroup;
    QCheckBox* m_transparent;
    QLineEdit* m_color;
    QPushButton* m_browseColor;
    QLabel* m_delayLabel;
    QLineEdit* m_delay;
    QLabel* m_playLabel;
    QLineEdit* m_play;
    QPushButton* m_ok;
};
