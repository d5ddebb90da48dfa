#pragma once

#include "platform/ui/PropertySheet.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class UpDownEdit;

// General: what happens at start-up, the splash, the Object Editor's quick
// helpers and selectors, and the length of the recent-file list.
class CPpgOptionsGeneral : public PropertyPage
{
public:
    CPpgOptionsGeneral();
    int m_nStartup = 0; // 0 the start-up dialog, 1 the last project
    int m_bShowSplash = 1;
    int m_bQuickHelpers = 1;
    int m_bQuickSelectors = 0;
    int m_nMaxMRU = 4;

    bool UpdateData(bool save) override;
    void OnInitDialog() override;

    QRadioButton* m_startupDialog;
    QRadioButton* m_openLast;
    QCheckBox* m_splash;
    QCheckBox* m_helpers;
    QCheckBox* m_selectors;
    UpDownEdit* m_mru;
};

// Run: confirming the save before running, and whether the viewer or a browser runs the project.
class CPpgOptionsRun : public PropertyPage
{
public:
    CPpgOptionsRun();
    int m_bConfirmSave = 1;
    int m_nRunWith = 0; // 0 the viewer, 1 a browser
    QString m_strBrowser;
    // Chooses the browser program; empty when cancelled. Replaceable for tests.
    std::function<QString(QWidget* parent)> chooseBrowser;

    bool UpdateData(bool save) override;
    void OnInitDialog() override;
    void OnRunWithChanged();
    void OnBrowse();

    QCheckBox* m_confirm;
    QRadioButton* m_viewer;
    QRadioButton* m_browser;
    QLabel* m_browserLabel;
    QLineEdit* m_browserEdit;
    QPushButton* m_browse;
};

// Page: how objects are dragged, created and shown in the object tree.
class CPpgOptionsPage : public PropertyPage
{
public:
    CPpgOptionsPage();
    int m_bDragSolid = 0;
    int m_bShowDefaultProperty = 1;
    int m_bLaunchAnimator = 1;
    int m_bAutoExpand = 0;

    bool UpdateData(bool save) override;

    QCheckBox* m_checks[4];
};

// The Options sheet of Tools/Options.
class CPshOptions : public PropertySheet
{
public:
    explicit CPshOptions(QWidget* parent = nullptr, int startPage = 0);
    CPpgOptionsGeneral m_general;
    CPpgOptionsRun m_run;
    CPpgOptionsPage m_page;
};
