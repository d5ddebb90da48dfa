// The page view's picture, cursor and activation.
#include "editor/CMainFrame.h"
#include "editor/CPageTool.h"
#include "editor/CViewPage.h"
#include "platform/KesString.h"
#include "project/CDocPage.h"
#include "project/CDocProject.h"
#include "project/CDrawObj.h"
#include "project/CDrawPage.h"
#include "project/UpdateHints.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace {
enum PictureStyle { PictureClip = 0, PictureTile = 1, PictureCenter = 3 };

// Opposite corners share a diagonal and opposite edges share a direction, so eight handles need
// only four shapes. Any other hit, such as the inside of the frame, gets the move cursor.
// HitNothing would get it too, which is why OnSetCursor rules that out before calling.
Qt::CursorShape handleCursor(int hit)
{
    switch (hit) {
    case CPageTracker::HitTopLeft:
    case CPageTracker::HitBottomRight: return Qt::SizeFDiagCursor;
    case CPageTracker::HitTopRight:
    case CPageTracker::HitBottomLeft: return Qt::SizeBDiagCursor;
    case CPageTracker::HitTop:
    case CPageTracker::HitBottom: return Qt::SizeVerCursor;
    case CPageTracker::HitLeft:
    case CPageTracker::HitRight: return Qt::SizeHorCursor;
    default: return Qt::SizeAllCursor;
    }
}
}

bool CViewPage::LoadBackgroundImage(const QString& fileName)
{
    // Asking again for the current name costs nothing, but a picture changed on disk under the
    // same name is not read again until another name has been loaded in between.
    if (fileName == m_strBackgroundFile)
        return true;
    // The name is kept before the file is read, so an unreadable file is not tried again on the
    // next call. The picture then stays null and DrawBackgroundImage draws nothing.
    m_strBackgroundFile = fileName;
    m_backgroundImage = QImage();
    if (fileName.isEmpty())
        return false;
    // A name without a folder is the project folder's.
    QString path = KesString(fileName).NormalizedPath();
    CDocPage* doc = GetDocPage();
    if (QFileInfo(path).isRelative() && doc && doc->project() && !doc->project()->GetPathName().isEmpty())
        path = KesString(doc->project()->GetPathName()).GetPath().AppendFile(path);
    QImageReader reader(path);
    // Turns the picture the way its own orientation data asks; the reader leaves this off by
    // default.
    reader.setAutoTransform(true);
    m_backgroundImage = reader.read();
    return true;
}

void CViewPage::DrawBackgroundImage(QPainter* painter, const QSize& pageSize, int drawStyle) const
{
    // The null test also keeps the tiling loops finite: a null picture has width and height 0, so
    // their steps would never advance.
    if (m_backgroundImage.isNull() || pageSize.isEmpty())
        return;
    painter->save();
    // Intersecting keeps whatever clip the painter already has and cuts tiles or oversized
    // pictures at the page edge. The save and restore around it take the clip away again.
    painter->setClipRect(QRect(QPoint(0, 0), pageSize), Qt::IntersectClip);
    switch (drawStyle) {
    case PictureTile:
        // A 100 by 60 picture on a 250 by 100 page is drawn at x 0, 100 and 200 and at y 0 and 60;
        // the clip trims the last column and row.
        for (int y = 0; y < pageSize.height(); y += m_backgroundImage.height())
            for (int x = 0; x < pageSize.width(); x += m_backgroundImage.width())
                painter->drawImage(x, y, m_backgroundImage);
        break;
    case PictureCenter:
        // A picture larger than the page gets a negative offset: 1000 wide on a page of 800 starts
        // at -100, losing 100 on each side.
        painter->drawImage((pageSize.width() - m_backgroundImage.width()) / 2,
                           (pageSize.height() - m_backgroundImage.height()) / 2, m_backgroundImage);
        break;
    default: painter->drawImage(0, 0, m_backgroundImage); break;
    }
    painter->restore();
}

Qt::CursorShape CViewPage::OnSetCursor(const QPoint& client) const
{
    if (!isActivePageWindow())
        return Qt::ArrowCursor;
    CDocPage* doc = GetDocPage();
    if (doc && !m_tracker.tracking()) {
        QList<CDrawObj*> selected;
        // The page's own object can be in the selection. Leaving it out keeps it from counting as
        // the single selected object or as one of several.
        for (CDrawObj* obj : doc->selection())
            if (obj != static_cast<CDrawObj*>(doc->pageObject()))
                selected << obj;
        if (selected.size() == 1) {
            // A temporary tracker does the hit test, so m_tracker keeps its state. Its rectangle
            // is in client coordinates, like the point tested.
            CPageTracker frame(const_cast<CViewPage*>(this));
            frame.m_rect = LogicalRectToClient(NormalizedRect(selected.first()->m_rect));
            frame.m_bResizable = selected.first()->m_bResizable;
            const int hit = frame.HitTest(client);
            if (hit != CPageTracker::HitNothing)
                return frame.m_bResizable ? handleCursor(hit) : Qt::SizeAllCursor;
        } else {
            // With several objects selected their frames offer no size handles, only moving. An
            // empty selection also comes here and falls through to the tool's cursor.
            for (CDrawObj* obj : std::as_const(selected)) {
                CPageTracker frame(const_cast<CViewPage*>(this));
                frame.m_rect = LogicalRectToClient(NormalizedRect(obj->m_rect));
                frame.m_bResizable = false;
                if (frame.HitTest(client) != CPageTracker::HitNothing)
                    return Qt::SizeAllCursor;
            }
        }
    }
    return CPageTool::s_nCurrentKind == CPageTool::KindCreate ? Qt::CrossCursor : Qt::ArrowCursor;
}

bool CViewPage::OnActivateView(bool active)
{
    if (!active)
        return false;
    // Read before the views are updated, so nothing they do in response can change the answer. The
    // width itself is not changed here, only reported.
    const bool collapsed = width() == 0;
    if (isVisible())
        if (CDocPage* doc = GetDocPage())
            doc->UpdateAllViews(nullptr, UpdateHint::Resynchronise);
    return collapsed;
}
