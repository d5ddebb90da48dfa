/*
 * Shows the General and Run option pages as tabs of one dialog and lets the General page veto
 * leaving it or closing with OK. UpdatePages loads the fields into both pages, so it belongs after
 * the fields are set and before DoModal. After IDOK the values are read from the pages.
 */
#include "animator/CPshOptions.h"

#include "animator/AnimatorModal.h"
#include "animator/CPpgOptionsGeneral.h"
#include "animator/CPpgOptionsRun.h"
#include "platform/MessageService.h"

#include <QDialogButtonBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
// Shared by all option dialogs. An empty function tests as false, so DoModal then runs the real
// dialog.
std::function<int(CPshOptions&)>& modalRunner()
{
    static std::function<int(CPshOptions&)> runner;
    return runner;
}
}

CPshOptions::CPshOptions(const QString& caption, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(caption);
    m_tabs = new QTabWidget(this);
    m_general = new CPpgOptionsGeneral;
    m_run = new CPpgOptionsRun;
    m_tabs->addTab(m_general, QStringLiteral("General"));
    m_tabs->addTab(m_run, QStringLiteral("Run"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this]() { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected after the tabs are added, since adding the first tab already emits currentChanged.
    connect(m_tabs, &QTabWidget::currentChanged, this, &CPshOptions::OnTabChanging);
}

void CPshOptions::UpdatePages()
{
    m_general->UpdateData(false);
    m_run->UpdateData(false);
}

void CPshOptions::OnTabChanging(int index)
{
    if (m_activeTab == 0 && index != 0 && !m_general->OnKillActive()) {
        // The tab has already changed when this runs, so it is switched back; blocking signals
        // keeps that from calling this handler again.
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(0);
        return;
    }
    m_activeTab = index;
}

bool CPshOptions::OnOK()
{
    // Run values are stored even if the General page then refuses and the dialog stays open.
    m_run->UpdateData(true);
    if (!m_general->OnKillActive()) {
        const QSignalBlocker block(m_tabs);
        m_tabs->setCurrentIndex(0);
        m_activeTab = 0;
        return false;
    }
    accept();
    return true;
}

int CPshOptions::DoModal()
{
    if (modalRunner())
        return modalRunner()(*this);
    return AnimatorModal::run(*this) == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CPshOptions::SetModalRunner(std::function<int(CPshOptions&)> runner)
{
    modalRunner() = std::move(runner);
}
