#pragma once

#include "platform/ui/CommandTarget.h"
#include "platform/ui/Document.h"

#include <QMdiSubWindow>

class QListWidget;

// The project's page-list view.
class CViewProjectList : public QWidget, public View
{
public:
    explicit CViewProjectList(QWidget* parent = nullptr);
    QWidget* widget() override { return this; }
};

// MDI child frame of the project's page list.
class CMDIProject : public QMdiSubWindow, public CommandTarget
{
public:
    explicit CMDIProject(Document* doc, QWidget* parent = nullptr);
    View* view() const { return m_view; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    Document* m_doc;
    CViewProjectList* m_view;
};
