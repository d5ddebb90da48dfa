#pragma once

#include "animation/CAnimationView.h"
#include "animation/CStageTracker.h"
#include "platform/gdi/GdiTypes.h"

#include <QAbstractScrollArea>
#include <QImage>
#include <QRegion>

#include <functional>

class CAnimatorOptions;
class CDocAnimator;
class CMainFrame;
class QMenu;

// The border and grid settings, one set for every stage view of the program.
struct StageSettings
{
    int gridX = 10;
    int gridY = 10;
    bool snap = true;
    bool showGrid = true;
    bool showBorder = true;
    bool fixedBorder = false;
    int fixedBorderSize = 50;

    // Spacings below 3 would draw the grid almost for ever, above 200 it is
    // hardly a grid; a border wider than 999999 pixels scrolls nowhere useful.
    static constexpr int kMinGrid = 3;
    static constexpr int kMaxGrid = 200;
    static constexpr int kMaxBorder = 999999;
    void LoadFrom(const CAnimatorOptions& options);
    void StoreIn(CAnimatorOptions& options) const;
};

// The upper pane of the main window: the stage at the current frame with its
// hatched border, the dotted grid, the objects and their trackers. It turns
// view pixels into stage pixels and back, chooses the cursor, shows the
// context menus, and hands every mouse event and arrow key to the current
// stage tool. Drags run from the mouse the view receives: a tool starts a
// tracker and the view feeds it until the button comes up.
class CViewStage : public QAbstractScrollArea, public CAnimationView, public CStageTrackerView
{
public:
    CViewStage(CDocAnimator& document, CMainFrame* frame, QWidget* parent = nullptr);
    ~CViewStage() override;
    void Detach();

    static StageSettings& Settings();

    CDocAnimator& doc() const { return *m_pDocument; }
    bool HasDocument() const { return m_pDocument != nullptr; }
    CMainFrame* mainFrame() const { return m_frame; }

    void OnInitialUpdate();
    void OnUpdate(CAnimationView* sender, int hint, CAnimObject* object, CEffect* effect) override;

    // --- geometry ---
    int zoom() const { return m_zoom; }
    // No command of the animator zooms the view, but every conversion and
    // all drawing honour it.
    void SetZoom(int percent);
    const int* border() const
    {
        EnsureBorder();
        return m_border;
    }
    QSize GetTotalSize() const;
    bool UpdateScrollSizes();
    bool ComputeBorder();
    void RecalcBorder();
    // Object hints only mark the border for a new look; it is computed once
    // for all of them when it is next needed or the events are done.
    void EnsureBorder() const;
    void InvalidateObject(CAnimObject* object);
    void InvalidateAll();
    void RepaintNow();
    void ShowSelectionInStatusBar();
    // Runs the Border & Grid Settings dialog; true on OK.
    bool EditBorderAndGridSettings();

    // --- CStageTrackerView ---
    using CStageTrackerView::StageToView;
    using CStageTrackerView::ViewToStage;
    CPoint ViewToStage(const CPoint& point) const override;
    CPoint StageToView(const CPoint& point) const override;
    bool IsSelectToolCurrent() const override;
    bool IsPathEditMode() const override;
    int GetActivePathPoint() const override;
    CAnimPath* GetEditPath() const override;
    bool IsSnapActive() const override;
    CPoint GetGridSpacing() const override;
    QList<CAnimObject*> GetSelection() const override;
    bool SetObjectRect(CAnimObject* object, const CRect& rect, bool byUser) override;
    void ShowPointInStatusBar(const CPoint& point) override;
    void ShowRectInStatusBar(const CRect& rect) override;

    // Snaps a stage point when snapping is active.
    CPoint SnapPoint(const CPoint& point) const;

    // --- what the tools use ---
    void SetCapture();
    void ReleaseCapture();
    bool HasCapture() const { return m_capture; }
    // Starts feeding the tracker from the mouse; `done` runs when the
    // button comes up (changed as the tracker says) or the drag is cancelled.
    void BeginTracking(CStageTracker& tracker, const CPoint& point, bool rubberBand, bool allowInvert,
                       std::function<void(bool changed)> done);
    bool IsTracking() const { return m_tracker != nullptr; }
    // Ends a running drag as cancelled (a shortcut arrived, the view lost focus).
    void CancelTracking();
    // The rubber band's focus rectangle in view pixels; an empty optional hides it.
    void SetFocusRect(const CRect* rect);
    // Cursor pictures of the stage: 159 dragging round an ellipse, 160 over
    // the object that follows an ellipse, 162 over a path line.
    static QCursor StageCursor(int id);
    void SetViewCursor(const QCursor& cursor);
    bool IsMenuOpen() const { return m_menuOpen; }

    // Draws the stage for a view rectangle into an image of its size.
    QImage Render(const QRect& viewRect);
    int paintCount() const { return m_paints; }
    // The modifiers of the last input event (Alt inverts snapping).
    Qt::KeyboardModifiers lastModifiers() const { return m_modifiers; }

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool event(QEvent* e) override;

private:
    // Everything the picture under the objects is drawn from.
    struct BackgroundLook {
        QRect viewRect;
        QPoint shift;
        int zoom = 0;
        CRect border;
        CRect clip;
        bool showBorder = false;
        bool showGrid = false;
        int gridX = 0;
        int gridY = 0;
        int stageWidth = 0;
        int stageHeight = 0;
        bool open = false;
        COLORREF colour = 0;
        qint64 picture = 0;
        bool operator==(const BackgroundLook& o) const
        {
            return viewRect == o.viewRect && shift == o.shift && zoom == o.zoom && border == o.border && clip == o.clip
                   && showBorder == o.showBorder && showGrid == o.showGrid && gridX == o.gridX && gridY == o.gridY
                   && stageWidth == o.stageWidth && stageHeight == o.stageHeight && open == o.open
                   && colour == o.colour && picture == o.picture;
        }
    };
    // The hatched border, the stage and the grid points for a view rectangle.
    QImage RenderBackground(const QRect& viewRect, const CRect& clip, const QPoint& shift, const CRect& borderRect) const;

    unsigned keyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) const;
    void OnSetCursor(const CPoint& viewPoint);
    void OnContextMenu(const QPoint& viewPoint, const QPoint& globalPos);
    void ShowMenu(int menuId, const QPoint& globalPos);
    void AfterButtonUp();
    CRect StageRectToView(const CRect& rect) const;
    // The view point of a stage point with the border as it stands.
    CPoint StageToViewAt(const CPoint& point) const;

    CDocAnimator* m_pDocument;
    CMainFrame* m_frame;
    int m_zoom = 100;
    int m_border[4] = {0, 0, 0, 0};
    mutable bool m_borderStale = false;
    bool m_borderQueued = false;
    bool m_menuOpen = false;
    bool m_capture = false;
    bool m_buttonDown = false;
    bool m_menuSwallowed = false;
    QSize m_scrollSize;
    CStageTracker* m_tracker = nullptr;
    std::function<void(bool)> m_trackDone;
    bool m_focusShown = false;
    CRect m_focusRect;
    Qt::KeyboardModifiers m_modifiers;
    QRegion m_dirty;
    int m_paints = 0;
    BackgroundLook m_backgroundLook;
    QImage m_background;
    // The picture of the last frame, drawn into again when nobody holds it.
    QImage m_frameImage;
};
