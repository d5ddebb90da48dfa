#pragma once

#include "animation/CMediaImporter.h"
#include "animator/CWizProjectPath.h"
#include "platform/gdi/GdiTypes.h"
#include "platform/ui/KesWizardSheet.h"

class CPshNewProject;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class UpDownEdit;

// Page 1: the animation's name and folder; the folder follows the name.
class CPpgWizNewProject1 : public KesWizardPage
{
public:
    explicit CPpgWizNewProject1(CPshNewProject* sheet);
    CWizProjectPath m_path;
    // The open animation's file, which may be replaced after asking.
    QString m_currentAnimation;
    // Called when the user agreed to replace the open animation's own file.
    std::function<void()> clearCurrentModified;

    void OnInitDialog() override;
    bool OnSetActive() override;
    int OnWizardNext() override;
    void OnChangeName();
    void OnChangeDirectory();
    void OnBrowse();
    // The file text fitted to the label's width, the front elided.
    static QString FitPath(const QString& text, const QFontMetrics& metrics, int width);

    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* directoryEdit() const { return m_directory; }
    QLabel* fileLabel() const { return m_file; }
    QPushButton* browseButton() const { return m_browse; }

private:
    void showControls();
    CPshNewProject* m_sheet;
    QLineEdit* m_name;
    QLineEdit* m_directory;
    QLabel* m_file;
    QPushButton* m_browse;
    bool m_updating = false;
};

// Page 2: the stage size.
class CPpgWizNewProject2 : public KesWizardPage
{
public:
    explicit CPpgWizNewProject2(CPshNewProject* sheet);
    int m_nWidth = 1;
    int m_nHeight = 1;
    void OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    UpDownEdit* widthEdit() const { return m_width; }
    UpDownEdit* heightEdit() const { return m_height; }

private:
    UpDownEdit* m_width;
    UpDownEdit* m_height;
};

// Page 3: the stage background: colour, picture and draw style.
class CPpgWizNewProject3 : public KesWizardPage
{
public:
    explicit CPpgWizNewProject3(CPshNewProject* sheet);
    QString m_drawStyleText;
    QString m_colorText;
    CMediaImporter m_importer; // brings the picture into the new animation's folder
    COLORREF m_colour = 0;
    int m_nDrawStyle = 0;
    QString m_picture;
    QString m_lastAccepted;

    void OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void OnColour();
    void OnBrowsePicture();

    QLineEdit* fileEdit() const { return m_file; }
    QComboBox* drawStyleBox() const { return m_style; }
    QLineEdit* colourEdit() const { return m_colourEdit; }
    QPushButton* pictureButton() const { return m_pictureButton; }
    QPushButton* colourButton() const { return m_colourButton; }

private:
    void followFolder();
    CPshNewProject* m_sheet;
    QLineEdit* m_file;
    QComboBox* m_style;
    QLineEdit* m_colourEdit;
    QPushButton* m_pictureButton;
    QPushButton* m_colourButton;
};

// Page 4: the length: frame count and frames per second.
class CPpgWizNewProject4 : public KesWizardPage
{
public:
    explicit CPpgWizNewProject4(CPshNewProject* sheet);
    int m_nFramesPerSecond = 10;
    int m_nFrameCount = 50;
    QString m_timeText;
    bool m_bInitialised = false;

    void OnInitDialog() override;
    bool OnSetActive() override;
    bool OnKillActive() override;
    void OnChangeNumbers();
    // The time text for these numbers (frames / fps, whole seconds).
    static QString TimeText(int frames, int framesPerSecond);

    UpDownEdit* framesEdit() const { return m_frames; }
    UpDownEdit* rateEdit() const { return m_rate; }
    QLabel* timeLabel() const { return m_time; }

private:
    UpDownEdit* m_frames;
    UpDownEdit* m_rate;
    QLabel* m_time;
};

// Page 5: the summary.
class CPpgWizNewProject5 : public KesWizardPage
{
public:
    explicit CPpgWizNewProject5(CPshNewProject* sheet);
    QString m_summary;
    bool OnSetActive() override;
    QPlainTextEdit* summaryBox() const { return m_text; }

private:
    CPshNewProject* m_sheet;
    QPlainTextEdit* m_text;
};

// The new-animation wizard: name and folder, stage size, background, length
// and a summary. It creates nothing but the picture it copies into the new
// animation's graphics folder; the application applies the values on Finish.
class CPshNewProject : public KesWizardSheet
{
public:
    explicit CPshNewProject(QWidget* parent = nullptr);

    CPpgWizNewProject1 m_page1;
    CPpgWizNewProject2 m_page2;
    CPpgWizNewProject3 m_page3;
    CPpgWizNewProject4 m_page4;
    CPpgWizNewProject5 m_page5;

    // The option defaults the length page starts with.
    int m_nDefaultFrames = 50;
    int m_nDefaultFrameRate = 10;

    // Replaceable choosers (the system folder and colour dialogs by default).
    std::function<QString(QWidget* parent, const QString& title, const QString& start)> chooseFolder;
    std::function<bool(QWidget* parent, COLORREF& colour)> chooseColour;

    static QImage PagePicture(int page);
};
