#pragma once

#include "project/CPageSummary.h"

#include <QDialog>
#include <QList>

class CEditorApp;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QLabel;
class QPushButton;
class QWidget;
class Profile;

// Import Pivra Page: a file chooser for another project, the list of its
// pages and, when the preview is on, the chosen page's thumbnail.
class CImportPageDialog : public QDialog
{
public:
    CImportPageDialog(const QString& projectPath, Profile& profile, QWidget* parent = nullptr);
    ~CImportPageDialog() override;

    int DoModal();

    // The file chosen, and the page of it chosen in the list (its summary).
    QString m_strFile;
    CPageSummary m_summary;

    // Handlers, driven by the file chooser and by tests.
    void OnSelChange(const QString& path);
    // Reloads the page list for a project file; false when the path is the one listed already.
    bool LoadImportPageList(const QString& path);
    void OnPreviewToggled();
    void accept() override;
    void done(int result) override;

    // Two paths name the same file (their canonical forms, the paths themselves when missing).
    static bool SameFile(const QString& a, const QString& b);

    QFileDialog* fileChooser() const { return m_files; }
    QComboBox* pageList() const { return m_pages; }
    QLabel* thumbnail() const { return m_thumbnail; }
    QCheckBox* previewCheck() const { return m_preview; }
    QPushButton* importButton() const;
    bool previewOn() const { return m_bPreview; }

private:
    void showThumbnail();
    QString m_strProjectPath;
    QString m_strListedPath;
    Profile& m_profile;
    QList<CPageSummary> m_pageSummaries;
    QFileDialog* m_files;
    QComboBox* m_pages;
    QLabel* m_thumbnail;
    QCheckBox* m_preview;
    QWidget* m_previewPane;
    bool m_bPreview = false;
};

namespace ImportPageCommand {
// Project/Import Page: copies the chosen page of another project into the
// open one, under a name of its own, and opens it.
void Run(CEditorApp& app);
}
