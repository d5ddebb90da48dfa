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

// MDI child frame of the project's page list. It keeps a width of
// kFrameWidth pixels unless maximised; its height is free.
class CMDIProject : public QMdiSubWindow, public CommandTarget
{
public:
    static constexpr int kFrameWidth = 175;
    explicit CMDIProject(Document* doc, QWidget* parent = nullptr);
    View* view() const { return m_view; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void applyWidthRule();
    Document* m_doc;
    CViewProjectList* m_view;
};
