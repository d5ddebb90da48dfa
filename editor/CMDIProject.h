#pragma once

#include "platform/ui/CommandTarget.h"
#include "platform/ui/Document.h"

#include <QListWidget>
#include <QMdiSubWindow>

class CDocProject;
class CProjItemPage;

// The project's page list: every page and background page as a picture
// frame with the page's thumbnail and its name under it, pages first in
// their folder order, then background pages (their names in parentheses).
// Double-clicking an entry or pressing Enter opens the page.
class CViewProjectList : public QListWidget, public View
{
public:
    static constexpr QSize kFrameSize{139, 110};
    static constexpr QRect kBox{8, 9, 120, 90};

    explicit CViewProjectList(QWidget* parent = nullptr);
    QWidget* widget() override { return this; }
    CDocProject* GetProject() const;

    void OnInitialUpdate() override;
    void OnUpdate(View* sender, int hint, void* object) override;

    void RefillList();
    CProjItemPage* GetSelectedItem() const;
    void SelectIndex(int index);
    void SelectIndexClamped(int index);
    void SelectPageItem(const CProjItemPage* item);
    void SyncObjectEditor(bool full);
    // The entry's picture: the frame with the thumbnail centred in its box.
    static QPixmap FramePicture(const CProjItemPage* item, bool selected);
    // Pages before background pages, each by folder position.
    static bool LessThan(const CProjItemPage* a, const CProjItemPage* b);
    static QString EntryText(const CProjItemPage* item);

    static constexpr int kSpeedMenu = 164;

protected:
    void keyReleaseEvent(QKeyEvent* e) override;
    // Selects the entry nearest to the mouse and shows the speed menu.
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    void onSelChange();
    void openSelected();
    bool m_bFilling = false;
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
