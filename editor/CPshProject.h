#pragma once

#include "platform/ui/PropertySheet.h"
#include "project/CProjectSettings.h"

#include <QColor>
#include <QLineEdit>

#include <functional>

class KesColorButton;
class QCheckBox;
class QLabel;
class QRadioButton;
class UpDownEdit;

// An edit that does not take the backslash: paths and addresses of the code base use "/".
class CWndPathEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

class CPpgProjectPage : public PropertyPage
{
public:
    CPpgProjectPage();
    int m_nWidth = 640;
    int m_nHeight = 480;
    bool UpdateData(bool save) override;
    QLineEdit* m_width;
    QLineEdit* m_height;
};

class CPpgProjectStartup : public PropertyPage
{
public:
    CPpgProjectStartup();
    QString m_strMessage;
    QString m_strColor;
    // Asks for a colour starting from the given one; false when cancelled. Replaceable for tests.
    std::function<bool(QColor& color, QWidget* parent)> chooseColor;

    bool UpdateData(bool save) override;
    void OnInitDialog() override;
    void OnColorTextChanged();
    void OnColorButton();

    // Colour texts are "red, green, blue" triples such as "192, 192, 192".
    static bool StringToColor(const QString& text, QColor& color);
    static QString ColorToString(const QColor& color);

    QLineEdit* m_message;
    QLineEdit* m_colorText;
    KesColorButton* m_colorButton;
};

class CPpgProjectRun : public PropertyPage
{
public:
    CPpgProjectRun();
    int m_bProgressive = 0;
    int m_nFPS = 15;
    QString m_strStatus;
    bool UpdateData(bool save) override;
    void OnInitDialog() override;
    QCheckBox* m_progressive;
    UpDownEdit* m_fps;
    QLineEdit* m_status;
};

// Where the browser finds the class files: the default folder, a folder
// relative to it, or a full address, and the CODEBASE value that follows.
class CPpgProjectLocation : public PropertyPage
{
public:
    CPpgProjectLocation();
    int m_nKind = 0;
    QString m_strPath;
    QString m_strCodeBase;

    bool UpdateData(bool save) override;
    void OnInitDialog() override;
    void OnKindChanged();
    void OnPathChanged();

    QRadioButton* m_kinds[3];
    QLabel* m_pathLabel;
    CWndPathEdit* m_path;
    QLabel* m_codeBaseLabel;
    QLabel* m_codeBase;

private:
    bool m_updating = false;
};

// The Project Settings sheet of Project/Settings.
class CPshProject : public PropertySheet, public ProjectSettingsEditor
{
public:
    explicit CPshProject(QWidget* parent = nullptr, int startPage = 0);
    CPpgProjectPage m_page;
    CPpgProjectStartup m_startup;
    CPpgProjectRun m_run;
    CPpgProjectLocation m_location;

    void FromSettings(const CProjectSettings& s);
    void ToSettings(CProjectSettings& s) const;
    // Runs the sheet modally (through EditorModal) on the values.
    bool EditProjectSettings(CProjectSettings& values) override;
};
