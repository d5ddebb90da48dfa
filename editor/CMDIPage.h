#pragma once

#include "editor/CPageViewSettings.h"
#include "platform/ui/CommandTarget.h"

#include <QMdiSubWindow>

class CDocPage;
class CViewObjectTree;
class CViewPage;
class Document;
class QSplitter;
class View;

// The window of one open page: a splitter with the object tree on the left
// and the page view on the right, two views of the page document. It owns
// the page window's commands (tool choice, grid, snap, zoom, outline,
// background and border switches, the tree's expand commands) and keeps its
// own copy of the page-view settings, handed to the main frame's copy
// whenever it is activated or deactivated.
class CMDIPage : public QMdiSubWindow, public CommandTarget
{
public:
    explicit CMDIPage(Document* doc, QWidget* parent = nullptr);
    ~CMDIPage() override;

    CViewPage* pageView() const { return m_pPageView; }
    CViewObjectTree* treeView() const { return m_pTreeView; }
    // The page this window shows.
    CDocPage* page() const;
    QSplitter* splitter() const { return m_pSplitter; }
    // The view commands go to: the page view.
    View* activeView() const;
    // The object tree while it has the focus: it answers a few commands' states before the page view.
    View* focusedTree() const;
    CPageViewSettings m_settings;

    // The tree pane's width changed: remembered as the application option.
    void OnTreeResized();

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void registerCommands();
    void onActivation(bool active);
    void zoom(int percent);

    Document* m_doc;
    QSplitter* m_pSplitter;
    CViewPage* m_pPageView;
    CViewObjectTree* m_pTreeView;
    int m_nTreeWidth = 0;
};
