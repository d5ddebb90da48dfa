#pragma once

#include "container/CScriptObjStd.h"
#include "container/KesContainerDoc.h"
#include "editor/CPageTracker.h"
#include "platform/ui/Document.h"

#include <QAbstractScrollArea>
#include <QImage>

class CDocPage;
class CDrawObj;
class CMainFrame;
class QPagedPaintDevice;
class QPainter;

// The editing surface of one page: the page at a zoom with its colour, its
// background page's objects and its own, a hatched margin that grows with
// objects lying outside the page, a grid, object outlines and the selection
// frames. Mouse events and the arrow keys go to the current page tool; the
// view never changes the model itself. Page (logical) coordinates are page
// pixels with the page's corner at (0,0); the corner lies one zoomed margin
// inside the scroll area.
class CViewPage : public QAbstractScrollArea, public View, public KesHostWindow
{
public:
    // Speed menus: the page, one object, several objects.
    enum SpeedMenu { kMenuPage = 158, kMenuObject = 159, kMenuObjects = 176 };

    explicit CViewPage(QWidget* parent = nullptr);
    ~CViewPage() override;
    QWidget* widget() override { return this; }

    CDocPage* GetDocPage() const;

    // KesHostWindow: the controls of the page live in this view.
    WindowHandle handle() const override { return reinterpret_cast<WindowHandle>(this); }
    QRect clientRect() const override { return viewport()->rect(); }
    std::optional<QFont> font() const override { return QAbstractScrollArea::font(); }
    int logicalDpiY() const override { return QAbstractScrollArea::logicalDpiY(); }

    void OnInitialUpdate() override;
    void OnUpdate(View* sender, int hint, void* object) override;

    void SetGridSettings(int width, int height, int snap, int showGrid, int lowZoom);
    void InitPageBorder(bool on);
    void SetZoom(int percent);
    void SetAutoZoom(bool on);
    void FitZoom();
    void SetPageBorder(bool on);
    // The Grid Settings dialog on the view's grid values; true when accepted.
    bool EditGridSettings();
    static void SetOutlineObjects(CViewPage* view, bool on);
    bool UpdatePageMargins();
    bool UpdateScrollSizes();
    QSize GetTotalLogicalSize() const;
    void UpdateStatusPanes();
    void InvalidateObject(CDrawObj* obj);
    void RenderThumbnail();
    bool IsSelected(const CDrawObj* obj) const;

    // Conversions between client and page coordinates at the zoom and scroll position.
    QPoint ClientToLogical(const QPoint& point) const;
    QPoint LogicalToClient(const QPoint& point) const;
    PageRect ClientRectToLogical(const QRect& rect) const;
    QRect LogicalRectToClient(const PageRect& rect) const;

    // Snapping in page coordinates; Alt held inverts the snap switch.
    bool IsSnapActive() const;
    int SnapX(int x) const;
    int SnapY(int y) const;
    QPoint SnapPoint(const QPoint& p) const;
    void SnapRect(PageRect& rect, int hit) const;
    // The modifier keys of the event being handled; what Alt and Shift mean to the tools.
    Qt::KeyboardModifiers modifiers() const { return m_modifiers; }
    void setModifiers(Qt::KeyboardModifiers m) { m_modifiers = m; }

    // Releases the capture, cancels the current tool and returns to the selection tool (Esc).
    void OnCancelTool();

    // The status panes of the main frame, when there is one.
    void ShowPosition(int x, int y, bool clearSize);
    void ShowObjectRect(const PageRect* rect);

    // The tracker of the drag in progress (also the single selection's frame).
    CPageTracker& tracker() { return m_tracker; }
    // The rubber band (client coordinates) while the selection tool draws one.
    void setRubberBand(const QRect& rect) { m_rubberBand = rect; viewport()->update(); }
    QRect rubberBand() const { return m_rubberBand; }
    // The object picked by a find drag, drawn inverted (client coordinates; null for none).
    void setFindHighlight(const QRect& rect) { m_findHighlight = rect; viewport()->update(); }
    QRect findHighlight() const { return m_findHighlight; }

    // The page drawn into a painter at 1:1 as when printing (thumbnails and prints).
    void DrawForPrint(QPainter* painter, const QRect& pageRect);

    // Prints the page at 100 page pixels per inch and records the print
    // date in the project's summary; false when the printer cannot be drawn on.
    bool PrintPage(QPagedPaintDevice& printer);
    // File/Print: the print dialog, then the page on the chosen printer.
    void OnFilePrint();

    // The page's picture: loaded once per file name (true for any non-empty
    // name, whether or not it could be read), and drawn on the page in its draw
    // style: 0 at the top left, 1 tiled, 3 centred.
    bool LoadBackgroundImage(const QString& fileName);
    void DrawBackgroundImage(QPainter* painter, const QSize& pageSize, int drawStyle) const;
    // The mouse cursor for a client point: size or move over a selected
    // object's frame, else the cross while an object is being placed.
    Qt::CursorShape OnSetCursor(const QPoint& client) const;
    // The page window became active: a collapsed page pane gets its width
    // back (true), and the object tree resynchronises the Object Editor.
    bool OnActivateView(bool active);

    static CMainFrame* mainFrame();
    // Whether this view's page window is the active child of the main frame
    // (always true without a main frame, as in tests of a lone view).
    bool isActivePageWindow() const;

    bool m_bShowGrid = true;
    int m_nGridWidth = 10;
    int m_nGridHeight = 10;
    bool m_bSnap = true;
    bool m_bGridLowZoom = false;
    int m_nZoom = 100;
    bool m_bAutoZoom = false;
    bool m_bShowBackground = true;
    bool m_bPageBorder = true;
    PageRect m_margins{50, 50, 50, 50};
    static bool s_bOutlineObjects;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    void drawPage(QPainter* painter, bool printing, bool selectionFeedback);
    void drawSelection(QPainter* painter);
    CDocPage* shownBackground() const;
    void pageChanged(bool invalidateAll);
    // Makes this view the window of the page's controls and of the object's frame.
    void bindHost(CDrawObj* obj);

    CPageTracker m_tracker;
    QString m_strBackgroundFile;
    QImage m_backgroundImage;
    QRect m_rubberBand;
    QRect m_findHighlight;
    QSize m_scrollSize;
    Qt::KeyboardModifiers m_modifiers;
};
