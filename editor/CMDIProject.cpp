#include "editor/CMDIProject.h"

#include <QCloseEvent>
#include <QVBoxLayout>

CViewProjectList::CViewProjectList(QWidget* parent) : QWidget(parent) {}

CMDIProject::CMDIProject(Document* doc, QWidget* parent) : QMdiSubWindow(parent), m_doc(doc), m_view(new CViewProjectList)
{
    setWidget(m_view);
    doc->AddView(m_view);
    setWindowTitle(doc->GetTitle());
    setAttribute(Qt::WA_DeleteOnClose, false);
    applyWidthRule();
    resize(kFrameWidth, 420);
}

void CMDIProject::applyWidthRule()
{
    if (isMaximized()) {
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
    } else {
        setMinimumWidth(kFrameWidth);
        setMaximumWidth(kFrameWidth);
    }
}

void CMDIProject::changeEvent(QEvent* e)
{
    if (e->type() == QEvent::WindowStateChange)
        applyWidthRule();
    QMdiSubWindow::changeEvent(e);
}

void CMDIProject::closeEvent(QCloseEvent* e)
{
    // Closing the project's frame closes the project; the document decides
    // whether it may go.
    if (m_doc && !m_doc->isClosing()) {
        if (!m_doc->CanCloseFrame(this)) {
            e->ignore();
            return;
        }
        Document* doc = m_doc;
        m_doc = nullptr;
        doc->setFrame(nullptr);
        doc->OnCloseDocument();
        deleteLater();
    }
    QMdiSubWindow::closeEvent(e);
}

void CMDIProject::showEvent(QShowEvent* e)
{
    // The document has its title by the time its frame first shows.
    if (m_doc)
        setWindowTitle(m_doc->GetTitle());
    QMdiSubWindow::showEvent(e);
}
