#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The Run page of the Options sheet: preview through the viewer or a browser,
// and the browser's path.
class CPpgOptionsRun : public QWidget
{
    Q_OBJECT
public:
    explicit CPpgOptionsRun(QWidget* parent = nullptr);

    void UpdateData(bool save);
    // After a radio click: reads the controls and enables the browser path
    // only while the browser is chosen.
    void OnRadioClicked();
    // "...": a program chosen by the file dialog becomes the browser path.
    void OnBrowse();
    void UpdateControls();

    // Replaces the file dialog (tests); returns the chosen path or empty.
    std::function<QString()> m_chooseProgram;

    int m_runIndex = 0; // 0 viewer, 1 browser
    QString m_browserPath;
    // The Java compiler; empty uses javac from the search path.
    QString m_compilerPath;
    // "..." beside the compiler: the chosen program becomes the compiler path.
    void OnBrowseCompiler();
    std::function<QString()> m_chooseCompiler;

    QRadioButton* m_viewerRadio;
    QRadioButton* m_browserRadio;
    QLabel* m_pathLabel;
    QLineEdit* m_pathEdit;
    QPushButton* m_browseButton;
    QLabel* m_compilerLabel;
    QLineEdit* m_compilerEdit;
    QPushButton* m_compilerBrowse;
};
