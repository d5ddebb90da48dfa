#pragma once

#include <QPointer>
#include <QToolBar>

class CDrawObj;
class CMDIPage;
class CViewObjectTree;
class CViewPage;
class QTreeWidgetItem;

// A toolbar of a dialog or Object Editor page whose find buttons let the
// user pick a page object by dragging: press a find button, drag over the
// active page window's page or object tree, release over an object. While
// dragging, the object under the mouse is highlighted and reported by name.
// Derived toolbars decide which buttons start a drag and what a pick means.
// Every button also gets its tip and status text from the string whose id
// is its command id ("status\ntip").
class CWndFindToolBar : public QToolBar
{
public:
    static constexpr const char* kCommandProperty = "commandId";
    static constexpr int kMaxTipLength = 79;

    explicit CWndFindToolBar(QWidget* parent = nullptr);
    ~CWndFindToolBar() override;

    // Adds a button for a command; its texts come from the string table.
    QAction* AddButton(int commandId, const QIcon& icon = QIcon());
    // The status and tip parts of a command's string; false when it has no "\n" (no tip).
    static bool ButtonTexts(int commandId, QString& status, QString& tip);

    // Starts a drag when the active child of the main frame is a page window.
    void BeginFindObject(bool noStartHook);
    // Ends the drag at a point in the toolbar's coordinates.
    void EndFindObject(bool leftButton, const QPoint& point);
    // One step of the drag at a screen point.
    void TrackFindObject(const QPoint& globalPoint);
    bool dragging() const { return m_bDragging; }
    CDrawObj* highlightedObject() const { return m_pHighlightObject; }
    QTreeWidgetItem* highlightedTreeItem() const { return m_hHighlightItem; }

protected:
    virtual bool IsFindTool(int commandId) = 0;
    virtual void OnFindStart() = 0;
    virtual void OnFindHover(const QString& objectName) = 0;
    virtual void OnFindDrop(bool leftButton, const QPoint& globalPoint) = 0;
    virtual bool AcceptObject(CDrawObj* obj);

    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void actionEvent(QActionEvent* e) override;

private:
    void removeTreeHighlight();
    void removeObjectHighlight();

    bool m_bDragging = false;
    bool m_bWasTracking = false;
    QPointer<CMDIPage> m_pPageFrame;
    QPointer<CViewObjectTree> m_pTree;
    QTreeWidgetItem* m_hHighlightItem = nullptr;
    QPointer<CViewPage> m_pPageView;
    CDrawObj* m_pHighlightObject = nullptr;
};
