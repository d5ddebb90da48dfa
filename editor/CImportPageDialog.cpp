/*
 * Lets the user pick a page from another project file, with an optional thumbnail, and imports it
 * into the open project. A file dialog embedded in the window reports each selection; the file's
 * page summaries are then read into a list that runs parallel to the page box, so one index serves
 * both. Accepting copies the chosen file and summary into members that survive the dialog's
 * closing, and ImportPageCommand::Run() reads them from there to create, fill and open the new
 * page.
 */
#include "editor/CImportPageDialog.h"

#include "editor/CEditorApp.h"
#include "editor/EditorModal.h"
#include "editor/ShellIds.h"
#include "platform/KesString.h"
#include "platform/MessageService.h"
#include "platform/Profile.h"
#include "platform/StringTable.h"
#include "project/CDocProject.h"
#include "project/CProjItemPage.h"
#include "project/CProjItemWindow.h"
#include "project/CProjectStorage.h"
#include "project/UpdateHints.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString kSettings = QStringLiteral("Settings");
const QString kPreviewKey = QStringLiteral("Preview Page");
constexpr int IDS_IMPORT_PAGE_FAILED = 666;
}

CImportPageDialog::CImportPageDialog(const QString& projectPath, Profile& profile, QWidget* parent)
    : QDialog(parent), m_strProjectPath(projectPath), m_profile(profile)
{
    setWindowTitle(QStringLiteral("Import Pivra Page"));
    auto* layout = new QHBoxLayout(this);
    m_files = new QFileDialog(this);
    // Plain widget flags make the file dialog a child inside this layout instead of a window of
    // its own. That needs Qt's own dialog, not the platform's, and importButton() also relies on
    // its child widgets.
    m_files->setWindowFlags(Qt::Widget);
    m_files->setOption(QFileDialog::DontUseNativeDialog);
    m_files->setOption(QFileDialog::ReadOnly);
    m_files->setFileMode(QFileDialog::ExistingFile);
    m_files->setNameFilters({QStringLiteral("Pivra Project (*.plv *.PLV)"), QStringLiteral("All Files (*)")});
    m_files->setLabelText(QFileDialog::Accept, QStringLiteral("Import"));
    if (!projectPath.isEmpty())
        m_files->setDirectory(QFileInfo(projectPath).absolutePath());
    layout->addWidget(m_files, 1);

    m_previewPane = new QWidget(this);
    auto* pane = new QVBoxLayout(m_previewPane);
    m_pages = new QComboBox(m_previewPane);
    m_thumbnail = new QLabel(m_previewPane);
    m_thumbnail->setMinimumSize(160, 120);
    m_thumbnail->setAlignment(Qt::AlignCenter);
    m_thumbnail->setFrameShape(QFrame::Box);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Page:"), m_pages);
    pane->addLayout(form);
    pane->addWidget(m_thumbnail, 1);
    m_preview = new QCheckBox(QStringLiteral("P&review"), this);
    auto* side = new QVBoxLayout;
    side->addWidget(m_previewPane, 1);
    side->addWidget(m_preview);
    layout->addLayout(side);

    connect(m_files, &QFileDialog::currentChanged, this, [this](const QString& path) { OnSelChange(path); });
    connect(m_files, &QFileDialog::accepted, this, [this] { accept(); });
    connect(m_files, &QFileDialog::rejected, this, [this] { reject(); });
    connect(m_pages, &QComboBox::currentIndexChanged, this, [this] { showThumbnail(); });
    // The clicked signal comes from the user only. With toggled, restoring a saved preview setting
    // of 1 just below would call OnPreviewToggled() and flip it straight back to off.
    connect(m_preview, &QCheckBox::clicked, this, [this] { OnPreviewToggled(); });

    m_bPreview = m_profile.GetProfileInt(kSettings, kPreviewKey, 0) != 0;
    m_preview->setChecked(m_bPreview);
    m_previewPane->setVisible(m_bPreview);
}

CImportPageDialog::~CImportPageDialog() = default;

int CImportPageDialog::DoModal() { return EditorModal::run(*this) == QDialog::Accepted ? IDOK : IDCANCEL; }

// The button is still the standard Open button, although its label reads Import. Null is possible,
// and callers must allow for it.
QPushButton* CImportPageDialog::importButton() const
{
    auto* box = m_files->findChild<QDialogButtonBox*>();
    return box ? box->button(QDialogButtonBox::Open) : nullptr;
}

// Canonical paths resolve symbolic links, so a link and its target count as one file. They are
// empty for a file that does not exist; then the absolute paths are compared instead.
bool CImportPageDialog::SameFile(const QString& a, const QString& b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    const QString cb = QFileInfo(b).canonicalFilePath();
    if (!ca.isEmpty() && !cb.isEmpty())
        return ca == cb;
    return KesString::PathsEqual(QFileInfo(a).absoluteFilePath(), QFileInfo(b).absoluteFilePath());
}

void CImportPageDialog::OnSelChange(const QString& path)
{
    const bool own = !m_strProjectPath.isEmpty() && SameFile(path, m_strProjectPath);
    if (QPushButton* ok = importButton())
        ok->setEnabled(!own);
    // The open project can't be imported into itself, so its pages are not listed. accept()
    // repeats this test and does not depend on the button being disabled.
    if (own)
        return;
    if (LoadImportPageList(path) && m_bPreview)
        showThumbnail();
}

// Returns true when the list was rebuilt, even if it came out empty, and false when the file was
// already listed. That early return matters to accept(), which calls this again: rebuilding would
// move a user's choice of the third page back to index 0 and import the wrong one.
bool CImportPageDialog::LoadImportPageList(const QString& path)
{
    if (SameFile(path, m_strListedPath) && !m_strListedPath.isEmpty())
        return false;
    m_strListedPath = path;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_pages->clear();
    m_pageSummaries.clear();
    const bool project = KesString(path).GetExt().compare(StringTable::text(IDS_PROJECT_EXTENSION), Qt::CaseInsensitive) == 0;
    if (project && QFileInfo(path).isFile())
        CProjectStorage::ReadPageSummaries(path, m_pageSummaries);
    // The summaries must be complete before the names go in. The first item added to an empty box
    // becomes current and triggers showThumbnail(), which looks up the summary at index 0.
    for (const CPageSummary& s : std::as_const(m_pageSummaries))
        m_pages->addItem(s.m_strName);
    if (m_pages->count() > 0)
        m_pages->setCurrentIndex(0);
    QApplication::restoreOverrideCursor();
    return true;
}

void CImportPageDialog::OnPreviewToggled()
{
    m_bPreview = !m_bPreview;
    m_preview->setChecked(m_bPreview);
    m_previewPane->setVisible(m_bPreview);
    if (m_bPreview)
        showThumbnail();
    adjustSize();
}

// The index is -1 when no pages are listed, and the range check turns that into a blank preview.
// Otherwise the image is fitted to the label with its proportions kept: 320 by 100 in a 160 by 120
// label becomes 160 by 50.
void CImportPageDialog::showThumbnail()
{
    const int index = m_pages->currentIndex();
    const QImage image = index >= 0 && index < m_pageSummaries.size() ? m_pageSummaries[index].thumbnail() : QImage();
    if (image.isNull()) {
        m_thumbnail->setPixmap(QPixmap());
        return;
    }
    m_thumbnail->setPixmap(QPixmap::fromImage(image.scaled(m_thumbnail->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// An empty choice or the open project itself leaves the dialog unaccepted. A file without listed
// pages is accepted, and m_summary is then left as it was; Run() stops on a page id of 0.
void CImportPageDialog::accept()
{
    const QStringList chosen = m_files->selectedFiles();
    m_strFile = chosen.isEmpty() ? QString() : chosen.first();
    if (m_strFile.isEmpty() || (!m_strProjectPath.isEmpty() && SameFile(m_strFile, m_strProjectPath)))
        return;
    // A file typed and accepted without a selection change still gets its pages.
    LoadImportPageList(m_strFile);
    const int index = m_pages->currentIndex();
    // Copied now because QDialog::accept() leads to done(), which clears the list.
    if (index >= 0 && index < m_pageSummaries.size())
        m_summary.CopyFrom(m_pageSummaries[index]);
    QDialog::accept();
}

// Both accepting and cancelling pass through here, so the preview setting is remembered either
// way.
void CImportPageDialog::done(int result)
{
    m_profile.WriteProfileInt(kSettings, kPreviewKey, m_bPreview ? 1 : 0);
    m_pageSummaries.clear();
    QDialog::done(result);
}

void ImportPageCommand::Run(CEditorApp& app)
{
    CDocProject* project = CDocProject::GetCurrent();
    if (!project)
        return;
    CImportPageDialog dlg(project->GetPathName(), app.profile(), app.mainWindow());
    if (dlg.DoModal() != IDOK || dlg.m_strFile.isEmpty())
        return;
    if (!project->GetPathName().isEmpty() && CImportPageDialog::SameFile(dlg.m_strFile, project->GetPathName()))
        return;
    CPageSummary& summary = dlg.m_summary;
    if (summary.m_nPageId == 0)
        return; // no page was listed for the file
    // The page's kind in the source project decides where it goes. The item has to exist before
    // the import, since the summary carries it as the destination.
    CProjItemPage* item = summary.m_bBackground ? project->AddNewBackground() : project->AddNewPage();
    if (!item)
        return;
    // The page arrives under its own name, made unique in this project.
    QString name;
    project->MakeUniquePageName(summary.m_strName, name);
    summary.m_strNewName = name;
    summary.m_pDestination = item;
    if (!project->storage().ImportPage(dlg.m_strFile, summary)) {
        // The empty item made for it goes again.
        QList<quint32> dependents;
        // The item is taken out of the project before it is deleted, so the project isn't left
        // holding a freed item.
        project->RemovePageItem(item, dependents);
        delete item;
        Messages::box(IDS_IMPORT_PAGE_FAILED, MB_OK | MB_ICONEXCLAMATION, summary.m_strName, dlg.m_strFile);
        return;
    }
    // The name is set only after a successful import and before the views are updated, so they
    // show the final name.
    item->SetName(name);
    project->UpdateAllViews(nullptr, UpdateHint::SelectionChanged, item);
    project->OpenPage(item->GetId(), false);
    project->SetModifiedFlag(true);
}
