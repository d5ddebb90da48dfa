/*
 * Paints toolbar command pictures on a 32 by 32 canvas and hands them out as images or icons. A
 * command number is first mapped to its standard command, then one large switch paints it with the
 * help of small shape functions; a number without a case ends as a null pixmap. Icons come from
 * the desktop theme where it has a fitting one, with the painted picture as fallback, and are
 * remembered per number. The shape functions share the painter and mostly leave its pen and brush
 * changed, so the order of calls matters. QPixmap is used throughout, so a QGuiApplication must
 * exist.
 */
#include "platform/ui/ButtonArt.h"

#include "platform/gdi/ArtPalette.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>

namespace {

// The commands of both programs' bars, by number (the programs' own id
// headers are not visible here).
enum : int {
    // These values must equal the numbers the programs really use for their commands; if one
    // drifts, that button silently loses its picture or gets a wrong one. Numbers used as cases of
    // the same switch must differ, or the code does not compile.
    ID_FILE_NEW = 57600, ID_FILE_OPEN = 57601, ID_FILE_SAVE = 57603, ID_FILE_PRINT = 57607,
    ID_EDIT_CLEAR = 57632, ID_EDIT_COPY = 57634, ID_EDIT_CUT = 57635, ID_EDIT_PASTE = 57637,
    ID_EDIT_SELECT_ALL = 57642, ID_EDIT_UNDO = 57643, ID_EDIT_REDO = 57644, ID_HELP = 57670,
    ID_FILE_SAVE_ALL = 32856, ID_FILE_PIVRA_WIZARD = 33206, ID_PROJECT_RUN = 32820,
    ID_PROJECT_PUBLISHING_WIZARD = 32815, ID_EDIT_PROPERTIES = 32840, ID_EDIT_TODO_LIST = 33102,
    ID_EDIT_VARIABLE_LIST = 33154, ID_EDIT_NOTES = 33202, ID_EDIT_FAMILY_NAME = 33199,
    ID_PROJECT_NEW_PAGE = 32891, ID_PROJECT_NEW_BACKGROUND = 32892, ID_PROJECT_MOVE_UP = 32863,
    ID_PROJECT_MOVE_DOWN = 32864, ID_VIEW_FULL_SCREEN = 20000, ID_VIEW_PROJECT = 32860,
    ID_PROJECT_IMPORT_PAGE = 33222,
    ID_LAYOUT_ALIGN_LEFT = 32786, ID_LAYOUT_ALIGN_RIGHT = 32790, ID_LAYOUT_ALIGN_TOP = 32787,
    ID_LAYOUT_ALIGN_BOTTOM = 32799, ID_LAYOUT_CENTER_VERTICALLY = 32789, ID_LAYOUT_CENTER_HORIZONTALLY = 32788,
    ID_LAYOUT_SAME_WIDTH = 32878, ID_LAYOUT_SAME_HEIGHT = 32879, ID_LAYOUT_SAME_SIZE = 32880,
    ID_LAYOUT_MOVE_FORWARD = 32874, ID_LAYOUT_MOVE_BACKWARD = 32875, ID_LAYOUT_SEND_TO_FRONT = 32894,
    ID_LAYOUT_SEND_TO_BACK = 32895, ID_LAYOUT_SHOW_GRID = 32881, ID_LAYOUT_SNAP_TO_GRID = 32855,
    ID_LAYOUT_SHOW_OBJECTS = 33101, ID_VIEW_BACKGROUND = 32958, ID_VIEW_PAGE_BORDER = 33140,
    ID_VIEW_TREE_EXPAND_ALL = 33178, ID_VIEW_TREE_EXPAND_EVENTS = 33179, ID_VIEW_TREE_EXPAND_CONDITIONS = 33180,
    ID_VIEW_TREE_COLLAPSE_ALL = 33181, ID_TOOL_SELECT = 32848,
    // the animator's
    ID_INSERT_TEXT = 32774, ID_INSERT_IMAGESTRIP = 32775, ID_INSERT_GRAPHIC = 32776, ID_INSERT_AUDIO = 32777,
    ID_PATH_ELLIPSE = 34300, ID_PATH_FREEHAND = 34301, ID_PATH_POLYLINE = 34302,
    ID_EFFECT_FADE = 34000, ID_EFFECT_LAYER = 34100, ID_EFFECT_ZOOM = 34200, ID_EFFECT_HIDE = 34400,
    ID_EFFECT_ROTATE = 34500, ID_JAVA_PREVIEW = 33128, ID_PLAY = 32778, ID_STOP = 32780,
    ID_FIRST_FRAME = 32773, ID_PREVIOUS_FRAME = 34535, ID_NEXT_FRAME = 34536, ID_LAST_FRAME = 34534,
    ID_LOOP = 34544, ID_WYSIWYG = 34545, ID_SCORE_EXPAND_ALL = 61204, ID_SCORE_COLLAPSE_ALL = 61205,
    // the Object Editor's page bars and its dialogs' find bars
    ID_TODO_NEW_ITEM = 33000, ID_TODO_FIND_OBJECT = 33001, ID_TODO_NEW_VARIABLE_ITEM = 33002,
    ID_TODO_NEW_CONDITION = 33003, ID_TODO_CUT = 33004, ID_TODO_COPY = 33005, ID_TODO_PASTE = 33006,
    ID_TODO_MOVE_UP = 33007, ID_TODO_MOVE_DOWN = 33008, ID_CONDITION_BUILDER = 33170, ID_CONDITION_MANAGER = 33171,
    ID_VAR_NEW = 33147, ID_VAR_CUT = 33148, ID_VAR_COPY = 33149, ID_VAR_PASTE = 33150, ID_VAR_MOVE_UP = 33151,
    ID_VAR_MOVE_DOWN = 33152, ID_FIND_OBJECT = 33192, ID_LIST_VARIABLES = 33193, ID_FIND_PARAM2 = 33194,
    ID_VARIABLES_PARAM2 = 33195, ID_SELECT_OBJECT = 33200,
};

// Commands that do on their own list what a standard command does, shown with its picture.
int standardOf(int id)
{
    // For example 33004 (ID_TODO_CUT) becomes 57635 (ID_EDIT_CUT). No result is itself mapped
    // further, so applying this twice does no harm, and numbers not listed come back unchanged.
    switch (id) {
    case ID_TODO_CUT:
    case ID_VAR_CUT: return ID_EDIT_CUT;
    case ID_TODO_COPY:
    case ID_VAR_COPY: return ID_EDIT_COPY;
    case ID_TODO_PASTE:
    case ID_VAR_PASTE: return ID_EDIT_PASTE;
    case ID_TODO_MOVE_UP:
    case ID_VAR_MOVE_UP: return ID_PROJECT_MOVE_UP;
    case ID_TODO_MOVE_DOWN:
    case ID_VAR_MOVE_DOWN: return ID_PROJECT_MOVE_DOWN;
    case ID_FIND_PARAM2: return ID_FIND_OBJECT;
    case ID_VARIABLES_PARAM2: return ID_LIST_VARIABLES;
    default: return id;
    }
}

using namespace ArtPalette;

// Draws a sheet with its upper right corner folded over. The outline uses the caller's pen, and
// the brush is left set to the fill colour.
void page(QPainter& p, QRectF r, const QColor& fill = kPaper)
{
    QPainterPath path;
    // The fold scales with the sheet: a width of 18 gives a corner of 5.4.
    const qreal fold = r.width() * 0.3;
    path.moveTo(r.topLeft());
    path.lineTo(r.right() - fold, r.top());
    path.lineTo(r.right(), r.top() + fold);
    path.lineTo(r.bottomRight());
    path.lineTo(r.bottomLeft());
    path.closeSubpath();
    p.setBrush(fill);
    p.drawPath(path);
    // These two lines draw the flap inside the cut corner.
    p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
    p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
}

// Draws a curved arrow for redo (forward) or undo. The curve takes the caller's pen, so colour and
// width must be set beforehand.
void arrow(QPainter& p, bool forward)
{
    QPainterPath path;
    if (forward) {
        path.moveTo(7, 22);
        path.cubicTo(7, 10, 18, 8, 24, 13);
        // Without clearing the brush, the open curve would be filled as if it were closed.
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        p.setBrush(kBlue);
        p.drawPolygon(QPolygonF({QPointF(27, 6), QPointF(28, 17), QPointF(18, 15)}));
    } else {
        // The mirror image of the other branch about x = 16: each x becomes 32 - x, so 7 turns
        // into 25 and 24 into 8. Change both together.
        path.moveTo(25, 22);
        path.cubicTo(25, 10, 14, 8, 8, 13);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        p.setBrush(kBlue);
        p.drawPolygon(QPolygonF({QPointF(5, 6), QPointF(4, 17), QPointF(14, 15)}));
    }
}

// Object rectangles lined up against a guide, for the alignment commands.
void align(QPainter& p, int id)
{
    p.setBrush(kBlue);
    const bool vertical = id == ID_LAYOUT_ALIGN_LEFT || id == ID_LAYOUT_ALIGN_RIGHT;
    QPen guide(kRed, 2);
    if (vertical) {
        // On the left the guide is at 5 and both bars start at 6. On the right it is at 27 and the
        // bars start at 27 - 1 - 18 = 8 and 27 - 1 - 12 = 14, so both end at 26.
        const qreal x = id == ID_LAYOUT_ALIGN_LEFT ? 5 : 27;
        const qreal w1 = 18, w2 = 12;
        const qreal x1 = id == ID_LAYOUT_ALIGN_LEFT ? x + 1 : x - 1 - w1;
        const qreal x2 = id == ID_LAYOUT_ALIGN_LEFT ? x + 1 : x - 1 - w2;
        p.drawRect(QRectF(x1, 7, w1, 7));
        p.drawRect(QRectF(x2, 18, w2, 7));
        // The red pen is set only now, so that the bars above keep the caller's outline.
        p.setPen(guide);
        p.drawLine(QPointF(x, 3), QPointF(x, 29));
    } else {
        // The same sums turned by a quarter: for the bottom guide at 27 the bars start at 8 and 14
        // and both end at 26. Any id other than the left, right and top ones is drawn as bottom.
        const qreal y = id == ID_LAYOUT_ALIGN_TOP ? 5 : 27;
        const qreal h1 = 18, h2 = 12;
        const qreal y1 = id == ID_LAYOUT_ALIGN_TOP ? y + 1 : y - 1 - h1;
        const qreal y2 = id == ID_LAYOUT_ALIGN_TOP ? y + 1 : y - 1 - h2;
        p.drawRect(QRectF(7, y1, 7, h1));
        p.drawRect(QRectF(18, y2, 7, h2));
        p.setPen(guide);
        p.drawLine(QPointF(3, y), QPointF(29, y));
    }
}

// Shows a moved object in blue and another in grey, overlapping by 8 by 5 units. The flag front
// decides which of them covers the overlap; all adds a line that tells "to the very front or back"
// from a single step.
void layers(QPainter& p, bool front, bool all)
{
    p.setBrush(QColor(186, 189, 182));
    p.drawRect(QRectF(4, 4, 16, 14));
    p.setBrush(front ? kBlue : QColor(186, 189, 182));
    if (!front)
        p.setBrush(kBlue);
    // The moved object is drawn above or below the other.
    if (front) {
        p.drawRect(QRectF(12, 13, 16, 14));
    } else {
        p.save();
        p.setBrush(kBlue);
        p.drawRect(QRectF(12, 13, 16, 14));
        p.restore();
        // The grey object is painted a second time, because only what is drawn last can lie on top
        // of the blue one.
        p.setBrush(QColor(186, 189, 182));
        p.drawRect(QRectF(4, 4, 16, 14));
    }
    if (all) {
        p.setPen(QPen(kRed, 2));
        p.drawLine(QPointF(2, 30), QPointF(30, 30));
    }
}


// Draws a five-pointed star with the caller's pen and brush.
void star(QPainter& p, QPointF centre, qreal outer, qreal inner)
{
    QPolygonF points;
    for (int i = 0; i < 10; ++i) {
        // Ten corners, 36 degrees apart, alternate between the outer and inner radius. The start
        // at minus a quarter turn puts the first tip straight up, since y grows downwards.
        const qreal r = i % 2 ? inner : outer;
        const qreal a = 3.14159265 / 5 * i - 3.14159265 / 2;
        points << QPointF(centre.x() + r * std::cos(a), centre.y() + r * std::sin(a));
    }
    p.drawPolygon(points);
}

// The transport bar's triangles and bars.
void transport(QPainter& p, int id)
{
    p.setBrush(kInk);
    // Draws a triangle 11 wide and 18 high whose left edge is x; right chooses the side the tip
    // points to.
    auto tri = [&](qreal x, bool right) {
        p.drawPolygon(right ? QPolygonF({QPointF(x, 7), QPointF(x + 11, 16), QPointF(x, 25)})
                            : QPolygonF({QPointF(x + 11, 7), QPointF(x, 16), QPointF(x + 11, 25)}));
    };
    // Paired triangles stand 9 apart and are 11 wide, so they overlap by 2 and read as one double
    // arrow. The bars for first and last frame sit on the side the tips point to.
    switch (id) {
    case ID_FIRST_FRAME: p.drawRect(QRectF(6, 7, 3, 18)); tri(10, false); tri(19, false); break;
    case ID_PREVIOUS_FRAME: tri(8, false); tri(17, false); break;
    case ID_NEXT_FRAME: tri(4, true); tri(13, true); break;
    case ID_LAST_FRAME: tri(2, true); tri(11, true); p.drawRect(QRectF(23, 7, 3, 18)); break;
    default: break;
    }
}

// The find tool: a cross-hair the user drags onto an object of the page.
void crossHair(QPainter& p, QPointF c, qreal r)
{
    // Two rings of radius r and r / 3 with lines reaching 3 beyond the outer one: centre 16 and
    // radius 9 give lines from 4 to 28. The painter is left with the ink pen and no brush.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kRed, 2));
    p.drawEllipse(c, r, r);
    p.drawEllipse(c, r / 3, r / 3);
    p.setPen(QPen(kInk, 1.6));
    p.drawLine(QPointF(c.x() - r - 3, c.y()), QPointF(c.x() + r + 3, c.y()));
    p.drawLine(QPointF(c.x(), c.y() - r - 3), QPointF(c.x(), c.y() + r + 3));
}

// A condition: the diamond of a decision.
void diamond(QPainter& p, QRectF r, const QColor& fill)
{
    // The corners are the midpoints of the rectangle's four sides.
    p.setBrush(fill);
    p.drawPolygon(QPolygonF({QPointF(r.center().x(), r.top()), QPointF(r.right(), r.center().y()),
                             QPointF(r.center().x(), r.bottom()), QPointF(r.left(), r.center().y())}));
}

// A green plus in the lower right corner: something new is added.
void plus(QPainter& p)
{
    // Leaves the thick green pen set, so callers draw this last. With a pen 3 wide and square line
    // ends, the stroke from 19.5 to 30.5 just reaches the canvas edge at 32.
    p.setPen(QPen(kGreen, 3));
    p.drawLine(QPointF(25, 19), QPointF(25, 30));
    p.drawLine(QPointF(19.5, 24.5), QPointF(30.5, 24.5));
}

// One row of a to-do list: a box and a line of text.
void listRows(QPainter& p, int rows)
{
    // The lines fall at 9, 16 and 23 and the box ends at 27, so three rows are the most that fit.
    p.setBrush(Qt::white);
    p.drawRect(QRectF(3, 3, 22, 24));
    for (int i = 0; i < rows; ++i) {
        const qreal y = 9 + i * 7;
        p.drawLine(QPointF(7, y), QPointF(21, y));
    }
}

// Changes the painter's font and pen and does not put them back; a caller that draws lines
// afterwards must set its pen again.
void italicText(QPainter& p, QRectF r, const QString& text, int pixels, const QColor& color)
{
    QFont f;
    f.setItalic(true);
    f.setBold(true);
    // A size in pixels, not points, keeps the letter in proportion to the canvas whatever the
    // screen's resolution.
    f.setPixelSize(pixels);
    p.setFont(f);
    p.setPen(color);
    p.drawText(r, Qt::AlignCenter, text);
}

// A stage object's picture: a framed card with a mark inside.
void card(QPainter& p, const QColor& fill)
{
    // The same rectangle is used for the letter of the text command, so the two have to move
    // together.
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(3, 5, 26, 22), 2, 2);
}

// Paints one command and returns true, or returns false with nothing painted if the number has no
// case. Coordinates assume a 32 by 32 canvas and a new painter whose brush is still empty, and
// later shapes cover earlier ones.
bool draw(QPainter& p, int id)
{
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kInk, 1.6));
    // Mapped here as well, so that list-specific commands get their picture whichever way the
    // caller comes in.
    id = standardOf(id);
    switch (id) {
    case ID_TODO_NEW_ITEM:
        listRows(p, 3);
        plus(p);
        break;
    case ID_TODO_FIND_OBJECT:
    case ID_FIND_OBJECT:
        crossHair(p, QPointF(16, 16), 9);
        break;
    case ID_SELECT_OBJECT:
        p.setBrush(kBlue);
        p.drawRect(QRectF(3, 4, 16, 12));
        // Drawn after the rectangle so that the cross-hair lies over its corner.
        crossHair(p, QPointF(20, 20), 7);
        break;
    case ID_TODO_NEW_VARIABLE_ITEM:
    case ID_VAR_NEW:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3, 3, 22, 22));
        italicText(p, QRectF(3, 3, 22, 22), QStringLiteral("x"), 17, kBlue);
        p.setPen(QPen(kInk, 1.6));
        plus(p);
        break;
    case ID_LIST_VARIABLES:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3, 3, 26, 26));
        italicText(p, QRectF(3, 3, 26, 14), QStringLiteral("x"), 13, kBlue);
        // italicText has left the pen blue; the two lines below are meant to be in ink.
        p.setPen(QPen(kInk, 1.6));
        p.drawLine(QPointF(7, 20), QPointF(25, 20));
        p.drawLine(QPointF(7, 25), QPointF(25, 25));
        break;
    case ID_TODO_NEW_CONDITION:
        diamond(p, QRectF(2, 2, 22, 22), kYellow);
        italicText(p, QRectF(2, 2, 22, 22), QStringLiteral("?"), 13, kInk);
        // The text call changed the pen, so the ink one is put back before anything else is drawn.
        p.setPen(QPen(kInk, 1.6));
        plus(p);
        break;
    case ID_CONDITION_BUILDER:
        diamond(p, QRectF(2, 2, 22, 22), kYellow);
        // A pencil writing the condition.
        p.setPen(QPen(kInk, 1));
        p.setBrush(kOrange);
        p.drawPolygon(QPolygonF({QPointF(16, 27), QPointF(27, 16), QPointF(30, 19), QPointF(19, 30)}));
        p.setBrush(kInk);
        // The tip shares the edge from (16, 27) to (19, 30) with the pencil's body, so there is no
        // gap between them.
        p.drawPolygon(QPolygonF({QPointF(16, 27), QPointF(19, 30), QPointF(14, 31)}));
        break;
    case ID_CONDITION_MANAGER:
        for (int i = 0; i < 3; ++i) {
            // The rows begin at 3, 12 and 21, each diamond is 8 high, and the line at y + 4 meets
            // its middle.
            const qreal y = 3 + i * 9;
            diamond(p, QRectF(3, y, 9, 8), kYellow);
            p.drawLine(QPointF(15, y + 4), QPointF(29, y + 4));
        }
        break;
    case ID_FILE_NEW:
        page(p, QRectF(7, 3, 18, 26));
        // Without a pen the yellow spot has no outline and looks like a glow on the corner.
        p.setPen(Qt::NoPen);
        p.setBrush(kYellow);
        p.drawEllipse(QPointF(24, 8), 5, 5);
        break;
    case ID_FILE_OPEN:
        p.setBrush(kYellow);
        p.drawPolygon(QPolygonF({QPointF(3, 8), QPointF(12, 8), QPointF(14, 11), QPointF(28, 11), QPointF(28, 27),
                                 QPointF(3, 27)}));
        // The lighter front flap is laid over the back of the folder and shares its lower edge.
        p.setBrush(QColor(252, 233, 79));
        p.drawPolygon(QPolygonF({QPointF(7, 15), QPointF(31, 15), QPointF(28, 27), QPointF(3, 27)}));
        break;
    case ID_FILE_SAVE_ALL:
        p.setBrush(kBlue);
        p.drawRoundedRect(QRectF(4, 4, 24, 24), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 4, 14, 9));
        p.setBrush(QColor(211, 215, 207));
        p.drawRect(QRectF(8, 18, 16, 10));
        break;
    case ID_EDIT_CUT:
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(QPointF(9, 24), 4.5, 4.5);
        p.drawEllipse(QPointF(23, 24), 4.5, 4.5);
        p.setPen(QPen(kInk, 2.2));
        // The two blades mirror each other about x = 16 and cross there.
        p.drawLine(QPointF(12, 20), QPointF(22, 3));
        p.drawLine(QPointF(20, 20), QPointF(10, 3));
        break;
    case ID_EDIT_COPY:
        page(p, QRectF(4, 3, 15, 20));
        // The second sheet is filled, so it hides the part of the first that lies beneath it.
        page(p, QRectF(13, 9, 15, 20));
        break;
    case ID_EDIT_PASTE:
        p.setBrush(kOrange);
        p.drawRoundedRect(QRectF(4, 5, 20, 24), 2, 2);
        p.setBrush(QColor(186, 189, 182));
        p.drawRect(QRectF(9, 2, 10, 6));
        page(p, QRectF(14, 12, 15, 18));
        break;
    case ID_EDIT_CLEAR:
        p.setPen(QPen(kRed, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(8, 8), QPointF(24, 24));
        p.drawLine(QPointF(24, 8), QPointF(8, 24));
        break;
    case ID_EDIT_UNDO:
        // Set before the call, because arrow strokes its curve with whatever pen it finds.
        p.setPen(QPen(kBlue, 3));
        arrow(p, false);
        break;
    case ID_EDIT_REDO:
        p.setPen(QPen(kBlue, 3));
        arrow(p, true);
        break;
    // The braces are needed: C++ does not let later cases jump past the initialised local inside.
    case ID_FILE_PIVRA_WIZARD: {
        p.setPen(QPen(QColor(117, 80, 123), 3, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(5, 27), QPointF(19, 13));
        p.setPen(QPen(kInk, 1));
        p.setBrush(kYellow);
        // Within this block the name hides the star function, so that function cannot be called
        // here. The corners are worked out the same way, with radii 8.5 and 3.5.
        QPolygonF star;
        for (int i = 0; i < 10; ++i) {
            const qreal r = i % 2 ? 3.5 : 8.5;
            const qreal a = 3.14159265 / 5 * i - 3.14159265 / 2;
            star << QPointF(22 + r * std::cos(a), 10 + r * std::sin(a));
        }
        p.drawPolygon(star);
        break;
    }
    case ID_PROJECT_RUN:
        p.setBrush(kGreen);
        p.drawPolygon(QPolygonF({QPointF(8, 4), QPointF(27, 16), QPointF(8, 28)}));
        break;
    case ID_TOOL_SELECT:
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF({QPointF(9, 3), QPointF(9, 25), QPointF(14, 20), QPointF(18, 29), QPointF(22, 27),
                                 QPointF(18, 19), QPointF(25, 19)}));
        break;
    case ID_LAYOUT_ALIGN_LEFT:
    case ID_LAYOUT_ALIGN_RIGHT:
    case ID_LAYOUT_ALIGN_TOP:
    case ID_LAYOUT_ALIGN_BOTTOM:
        align(p, id);
        break;
    case ID_LAYOUT_CENTER_VERTICALLY:
        p.setBrush(kBlue);
        // Heights 12 and 20 start at 10 and 6, so both bars have their middle at 16, where the
        // dashed line runs.
        p.drawRect(QRectF(7, 10, 8, 12));
        p.drawRect(QRectF(18, 6, 8, 20));
        p.setPen(QPen(kRed, 2, Qt::DashLine));
        p.drawLine(QPointF(2, 16), QPointF(30, 16));
        break;
    case ID_LAYOUT_CENTER_HORIZONTALLY:
        p.setBrush(kBlue);
        // The same idea sideways: both bars are centred on x = 16.
        p.drawRect(QRectF(10, 7, 12, 8));
        p.drawRect(QRectF(6, 18, 20, 8));
        p.setPen(QPen(kRed, 2, Qt::DashLine));
        p.drawLine(QPointF(16, 2), QPointF(16, 30));
        break;
    case ID_LAYOUT_SAME_WIDTH:
    case ID_LAYOUT_SAME_HEIGHT:
    case ID_LAYOUT_SAME_SIZE:
        p.setBrush(kBlue);
        p.drawRect(QRectF(5, 5, 13, 10));
        p.drawRect(QRectF(12, 17, 13, 10));
        p.setPen(QPen(kRed, 2));
        // Each test leaves out only the opposite command, so same size, which neither excludes,
        // gets both the lower and the right-hand line.
        if (id != ID_LAYOUT_SAME_HEIGHT)
            p.drawLine(QPointF(5, 30), QPointF(25, 30));
        if (id != ID_LAYOUT_SAME_WIDTH)
            p.drawLine(QPointF(29, 5), QPointF(29, 27));
        break;
    case ID_LAYOUT_MOVE_FORWARD: layers(p, true, false); break;
    case ID_LAYOUT_MOVE_BACKWARD: layers(p, false, false); break;
    case ID_LAYOUT_SEND_TO_FRONT: layers(p, true, true); break;
    case ID_LAYOUT_SEND_TO_BACK: layers(p, false, true); break;
    case ID_LAYOUT_SHOW_GRID:
        p.setPen(QPen(kInk, 1));
        // Gives lines at 6, 11, 16, 21 and 26 in both directions.
        for (int i = 6; i <= 26; i += 5) {
            p.drawLine(QPointF(i, 4), QPointF(i, 28));
            p.drawLine(QPointF(4, i), QPointF(28, i));
        }
        break;
    case ID_LAYOUT_SNAP_TO_GRID:
        p.setPen(Qt::NoPen);
        p.setBrush(kInk);
        for (int x = 6; x <= 26; x += 5)
            for (int y = 6; y <= 26; y += 5)
                p.drawEllipse(QPointF(x, y), 1.2, 1.2);
        p.setPen(QPen(kInk, 1.6));
        p.setBrush(kRed);
        // Runs from 11 to 21, so its corners lie exactly on dots of the grid and the object looks
        // snapped.
        p.drawRect(QRectF(11, 11, 10, 10));
        break;
    case ID_VIEW_FULL_SCREEN:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3, 5, 26, 20));
        p.setPen(QPen(kBlue, 2.5));
        p.drawLine(QPointF(8, 10), QPointF(13, 10));
        p.drawLine(QPointF(8, 10), QPointF(8, 14));
        p.drawLine(QPointF(24, 20), QPointF(19, 20));
        p.drawLine(QPointF(24, 20), QPointF(24, 16));
        break;
    case ID_FILE_PRINT:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 3, 14, 10));
        p.setBrush(QColor(136, 138, 133));
        p.drawRoundedRect(QRectF(3, 12, 26, 12), 2, 2);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(9, 20, 14, 9));
        break;
    case ID_PROJECT_NEW_PAGE:
    case ID_PROJECT_NEW_BACKGROUND:
        // Both commands share the picture, and only the sheet's colour tells a page from a
        // background.
        page(p, QRectF(6, 3, 18, 24), id == ID_PROJECT_NEW_PAGE ? kPaper : QColor(173, 127, 168));
        p.setPen(QPen(kGreen, 3));
        p.drawLine(QPointF(24, 20), QPointF(24, 30));
        p.drawLine(QPointF(19, 25), QPointF(29, 25));
        break;
    case ID_PROJECT_MOVE_UP:
    case ID_PROJECT_MOVE_DOWN: {
        p.setBrush(kGreen);
        const bool up = id == ID_PROJECT_MOVE_UP;
        // The lower arrow is the upper one with each y replaced by 32 - y, for example 17 by 15.
        p.drawPolygon(up ? QPolygonF({QPointF(16, 4), QPointF(28, 17), QPointF(21, 17), QPointF(21, 28),
                                      QPointF(11, 28), QPointF(11, 17), QPointF(4, 17)})
                         : QPolygonF({QPointF(16, 28), QPointF(28, 15), QPointF(21, 15), QPointF(21, 4),
                                      QPointF(11, 4), QPointF(11, 15), QPointF(4, 15)}));
        break;
    }
    case ID_HELP: {
        p.setBrush(kBlue);
        p.drawEllipse(QRectF(3, 3, 26, 26));
        QFont f;
        f.setBold(true);
        f.setPixelSize(20);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QRectF(3, 3, 26, 26), Qt::AlignCenter, QStringLiteral("?"));
        break;
    }
    case ID_EDIT_PROPERTIES:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 4, 24, 24));
        // Four rows, at 9, 14, 19 and 24, each with a short name line and a longer value line.
        for (int y = 9; y <= 24; y += 5) {
            p.drawLine(QPointF(8, y), QPointF(14, y));
            p.drawLine(QPointF(17, y), QPointF(24, y));
        }
        break;
    case ID_EDIT_NOTES:
        p.setBrush(kYellow);
        p.drawRect(QRectF(5, 5, 22, 22));
        for (int y = 11; y <= 22; y += 5)
            p.drawLine(QPointF(9, y), QPointF(23, y));
        break;
    case ID_FILE_SAVE:
        // Save shows the same picture as save all. The second call ends there, since that number
        // has a case of its own.
        return draw(p, ID_FILE_SAVE_ALL);
    case ID_PROJECT_PUBLISHING_WIZARD:
        p.setBrush(kSky);
        p.drawEllipse(QRectF(3, 3, 22, 22));
        p.setPen(QPen(kInk, 1));
        p.drawLine(QPointF(3, 14), QPointF(25, 14));
        p.drawEllipse(QRectF(9, 3, 10, 22));
        p.setBrush(kYellow);
        // Uses the yellow brush and thin pen set just above; it is drawn last so that it covers
        // the globe's edge.
        star(p, QPointF(24, 24), 7, 3);
        break;
    case ID_EDIT_TODO_LIST:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(5, 3, 22, 26));
        // Rows at 9, 16 and 23, each with a small box centred on its line. The tick below is drawn
        // for the first row only.
        for (int y = 9; y <= 23; y += 7) {
            p.drawRect(QRectF(8, y - 2, 4, 4));
            p.drawLine(QPointF(15, y), QPointF(24, y));
        }
        p.setPen(QPen(kGreen, 2));
        p.drawLine(QPointF(8, 8), QPointF(10, 10));
        p.drawLine(QPointF(10, 10), QPointF(13, 5));
        break;
    case ID_EDIT_VARIABLE_LIST: {
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 4, 24, 24));
        QFont f;
        f.setItalic(true);
        f.setBold(true);
        f.setPixelSize(17);
        p.setFont(f);
        p.setPen(kBlue);
        p.drawText(QRectF(4, 4, 24, 24), Qt::AlignCenter, QStringLiteral("x="));
        break;
    }
    case ID_EDIT_FAMILY_NAME:
        p.setBrush(kBlue);
        p.drawEllipse(QPointF(11, 10), 5, 5);
        p.drawEllipse(QPointF(22, 12), 4, 4);
        // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock. From 0
        // over 180 * 16 is the upper half, which makes the shoulders under each head.
        p.drawChord(QRectF(3, 16, 16, 16), 0, 180 * 16);
        p.drawChord(QRectF(16, 17, 13, 13), 0, 180 * 16);
        break;
    case ID_EDIT_SELECT_ALL:
        p.setBrush(kBlue);
        p.drawRect(QRectF(9, 9, 6, 6));
        p.drawRect(QRectF(17, 17, 6, 6));
        // An empty brush, as a filled frame would cover the two squares already drawn.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kInk, 1.6, Qt::DashLine));
        p.drawRect(QRectF(4, 4, 24, 24));
        break;
    case ID_VIEW_PROJECT:
        // The remainder gives the column and the whole-number quotient the row: i = 3 lands at x =
        // 4 + 13 = 17 and y = 3 + 14 = 17.
        for (int i = 0; i < 4; ++i)
            page(p, QRectF(4 + (i % 2) * 13, 3 + (i / 2) * 14, 11, 12));
        break;
    case ID_PROJECT_IMPORT_PAGE:
        page(p, QRectF(12, 3, 17, 26));
        p.setPen(QPen(kGreen, 3));
        p.drawLine(QPointF(2, 16), QPointF(15, 16));
        p.setBrush(kGreen);
        // The thin outline is set after the thick green bar has been drawn, so it applies to the
        // arrow head alone.
        p.setPen(QPen(kInk, 1));
        p.drawPolygon(QPolygonF({QPointF(14, 10), QPointF(21, 16), QPointF(14, 22)}));
        break;
    case ID_LAYOUT_SHOW_OBJECTS:
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(3, 9, 26, 14));
        p.setBrush(kBlue);
        p.drawEllipse(QPointF(16, 16), 5, 5);
        break;
    case ID_VIEW_BACKGROUND:
        // The tinted background goes first and the page over it, which matches how they lie on
        // each other.
        page(p, QRectF(4, 3, 18, 24), QColor(173, 127, 168));
        page(p, QRectF(11, 7, 18, 23));
        break;
    case ID_VIEW_PAGE_BORDER:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(4, 4, 24, 24));
        p.setPen(QPen(kRed, 2, Qt::DashLine));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(8, 8, 16, 16));
        break;
    case ID_VIEW_TREE_EXPAND_ALL:
    case ID_VIEW_TREE_EXPAND_EVENTS:
    case ID_VIEW_TREE_EXPAND_CONDITIONS:
    case ID_VIEW_TREE_COLLAPSE_ALL:
    case ID_SCORE_EXPAND_ALL:
    case ID_SCORE_COLLAPSE_ALL: {
        // A tree with its branch sign; the events and conditions variants mark the level they open.
        p.drawLine(QPointF(8, 6), QPointF(8, 26));
        p.drawLine(QPointF(8, 14), QPointF(16, 14));
        p.drawLine(QPointF(8, 24), QPointF(16, 24));
        // The colour of the two branches is what tells events (orange) and conditions (green) from
        // the general commands (blue).
        p.setBrush(id == ID_VIEW_TREE_EXPAND_EVENTS ? kOrange : id == ID_VIEW_TREE_EXPAND_CONDITIONS ? kGreen : kBlue);
        p.drawRect(QRectF(16, 10, 12, 8));
        p.drawRect(QRectF(16, 20, 12, 8));
        // The white box is painted after the trunk line and covers its upper end, leaving a clear
        // field for the sign.
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3, 2, 10, 10));
        p.drawLine(QPointF(5, 7), QPointF(11, 7));
        // The level stroke is already there as a minus; adding the upright one turns it into a
        // plus for the commands that expand.
        if (id != ID_VIEW_TREE_COLLAPSE_ALL && id != ID_SCORE_COLLAPSE_ALL)
            p.drawLine(QPointF(8, 4), QPointF(8, 10));
        break;
    }
    case ID_INSERT_TEXT: {
        card(p, Qt::white);
        QFont f(QStringLiteral("Serif"));
        f.setBold(true);
        f.setPixelSize(20);
        p.setFont(f);
        p.setPen(kBlue);
        p.drawText(QRectF(3, 5, 26, 22), Qt::AlignCenter, QStringLiteral("T"));
        break;
    }
    case ID_INSERT_IMAGESTRIP:
        p.setBrush(kInk);
        p.drawRect(QRectF(2, 7, 28, 18));
        p.setBrush(kSky);
        // Frames at 4, 13 and 22, each 7 wide; the last ends at 29, just inside the strip's edge
        // at 30.
        for (int x = 4; x < 28; x += 9)
            p.drawRect(QRectF(x, 10, 7, 12));
        break;
    case ID_INSERT_GRAPHIC:
        card(p, kSky);
        p.setBrush(kGreen);
        p.drawPolygon(QPolygonF({QPointF(4, 26), QPointF(13, 14), QPointF(19, 21), QPointF(23, 17), QPointF(28, 26)}));
        p.setBrush(kYellow);
        p.drawEllipse(QPointF(22, 11), 3, 3);
        break;
    case ID_INSERT_AUDIO:
        p.setBrush(kInk);
        p.drawPolygon(QPolygonF({QPointF(4, 12), QPointF(10, 12), QPointF(17, 5), QPointF(17, 27), QPointF(10, 20),
                                 QPointF(4, 20)}));
        p.setBrush(Qt::NoBrush);
        // From -60 degrees over 120 the arc is centred on three o'clock, so both sound waves open
        // to the right, away from the speaker.
        p.drawArc(QRectF(14, 9, 10, 14), -60 * 16, 120 * 16);
        p.drawArc(QRectF(14, 5, 16, 22), -60 * 16, 120 * 16);
        break;
    case ID_PATH_FREEHAND: {
        QPainterPath path(QPointF(4, 24));
        // The second curve continues from (20, 12), where the first one ends.
        path.cubicTo(8, 2, 16, 30, 20, 12);
        path.cubicTo(22, 6, 26, 8, 28, 6);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kBlue, 2.5));
        p.drawPath(path);
        break;
    }
    case ID_PATH_ELLIPSE:
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kBlue, 2.5));
        p.drawEllipse(QRectF(3, 7, 26, 18));
        break;
    case ID_PATH_POLYLINE:
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kBlue, 2.5));
        p.drawPolyline(QPolygonF({QPointF(3, 26), QPointF(10, 8), QPointF(18, 22), QPointF(28, 5)}));
        p.setPen(QPen(kInk, 1));
        p.setBrush(Qt::white);
        // Repeats the corners of the line above so that a handle sits on each; a corner changed
        // there must be changed here too.
        for (const QPointF& c : {QPointF(3, 26), QPointF(10, 8), QPointF(18, 22), QPointF(28, 5)})
            p.drawRect(QRectF(c.x() - 2, c.y() - 2, 4, 4));
        break;
    case ID_EFFECT_FADE: {
        // The gradient uses canvas coordinates, and 3 and 29 are the left and right edges of the
        // rectangle it fills.
        QLinearGradient g(3, 0, 29, 0);
        g.setColorAt(0, kBlue);
        g.setColorAt(1, Qt::white);
        p.setBrush(g);
        p.drawRect(QRectF(3, 7, 26, 18));
        break;
    }
    // An effect command that borrows the picture of moving an object forward.
    case ID_EFFECT_LAYER: layers(p, true, false); break;
    case ID_EFFECT_ZOOM:
        p.setBrush(kSky);
        p.drawRect(QRectF(3, 18, 8, 8));
        p.drawRect(QRectF(13, 5, 15, 15));
        p.setPen(QPen(kRed, 2));
        p.drawLine(QPointF(9, 20), QPointF(15, 14));
        break;
    case ID_EFFECT_HIDE:
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(3, 9, 26, 14));
        p.setBrush(kInk);
        p.drawEllipse(QPointF(16, 16), 4, 4);
        p.setPen(QPen(kRed, 3));
        p.drawLine(QPointF(5, 27), QPointF(27, 5));
        break;
    case ID_EFFECT_ROTATE: {
        // Saved so that the shift and turn apply only to the rectangle; the arc below is placed in
        // plain canvas coordinates.
        p.save();
        // Shifting first makes (16, 16) the origin, so the rectangle, which is centred on the
        // origin, turns about its own middle.
        p.translate(16, 16);
        p.rotate(30);
        p.setBrush(kSky);
        p.drawRect(QRectF(-8, -6, 16, 12));
        p.restore();
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kRed, 2));
        // Runs from 30 to 150 degrees, an arch over the top of the turned card.
        p.drawArc(QRectF(3, 3, 26, 26), 30 * 16, 120 * 16);
        break;
    }
    case ID_JAVA_PREVIEW:
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(3, 4, 26, 20), 2, 2);
        p.setBrush(kGreen);
        p.drawPolygon(QPolygonF({QPointF(12, 8), QPointF(22, 14), QPointF(12, 20)}));
        p.setBrush(kOrange);
        p.drawRect(QRectF(8, 25, 16, 4));
        break;
    case ID_PLAY:
        p.setBrush(kGreen);
        p.drawPolygon(QPolygonF({QPointF(9, 6), QPointF(25, 16), QPointF(9, 26)}));
        break;
    case ID_STOP:
        p.setBrush(kInk);
        p.drawRect(QRectF(8, 8, 16, 16));
        break;
    case ID_FIRST_FRAME:
    case ID_PREVIOUS_FRAME:
    case ID_NEXT_FRAME:
    case ID_LAST_FRAME:
        transport(p, id);
        break;
    case ID_LOOP: {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(kBlue, 3));
        // Starts at 30 degrees and covers 300, which leaves a gap of 60 on the right. The arrow
        // head sits where the arc starts, at about (25, 11).
        p.drawArc(QRectF(5, 6, 22, 20), 30 * 16, 300 * 16);
        p.setPen(QPen(kInk, 1));
        p.setBrush(kBlue);
        p.drawPolygon(QPolygonF({QPointF(21, 3), QPointF(29, 10), QPointF(20, 13)}));
        break;
    }
    case ID_WYSIWYG:
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3, 5, 26, 18));
        p.setBrush(kGreen);
        p.drawEllipse(QPointF(16, 14), 5, 5);
        p.setBrush(kGrey);
        p.drawRect(QRectF(11, 24, 10, 4));
        break;
    default:
        // The caller turns this into a null pixmap, the sign for "no picture" used in the rest of
        // the code.
        return false;
    }
    return true;
}

// Pairs a command with an icon name. The list needs standard commands only, because themeName maps
// the number before searching, and several commands may share one name.
struct Themed {
    int id;
    const char* name;
};
// The freedesktop icon names of commands that have one.
const Themed kThemeNames[] = {
    {ID_FILE_NEW, "document-new"}, {ID_FILE_OPEN, "document-open"}, {ID_FILE_SAVE, "document-save"},
    {ID_FILE_SAVE_ALL, "document-save"}, {ID_FILE_PRINT, "document-print"}, {ID_EDIT_CUT, "edit-cut"},
    {ID_EDIT_COPY, "edit-copy"}, {ID_EDIT_PASTE, "edit-paste"}, {ID_EDIT_CLEAR, "edit-delete"},
    {ID_EDIT_UNDO, "edit-undo"}, {ID_EDIT_REDO, "edit-redo"}, {ID_EDIT_SELECT_ALL, "edit-select-all"},
    {ID_EDIT_PROPERTIES, "document-properties"}, {ID_HELP, "help-contents"}, {ID_VIEW_FULL_SCREEN, "view-fullscreen"},
    {ID_PROJECT_RUN, "media-playback-start"}, {ID_PROJECT_MOVE_UP, "go-up"}, {ID_PROJECT_MOVE_DOWN, "go-down"},
    {ID_PLAY, "media-playback-start"}, {ID_STOP, "media-playback-stop"}, {ID_FIRST_FRAME, "media-skip-backward"},
    {ID_LAST_FRAME, "media-skip-forward"}, {ID_PREVIOUS_FRAME, "media-seek-backward"},
    {ID_NEXT_FRAME, "media-seek-forward"}, {ID_LOOP, "media-playlist-repeat"},
};

// Paints at 32 by 32 whatever size is asked for and scales afterwards, since the coordinates in
// draw are fixed. Returns a null pixmap for a command without a picture.
QPixmap drawn(int id, int size)
{
    QPixmap big(32, 32);
    big.fill(Qt::transparent);
    {
        // The painter lives in its own block so that it has finished before the pixmap is returned
        // or scaled.
        QPainter p(&big);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kInk, 1.6));
        if (!draw(p, id))
            return QPixmap();
    }
    return size == 32 ? big : big.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}

// Returns a null string for a command that is not in the table. List-specific commands share the
// name of their standard one: ID_VAR_COPY gives "edit-copy".
QString ButtonArt::themeName(int commandId)
{
    commandId = standardOf(commandId);
    for (const Themed& t : kThemeNames)
        if (t.id == commandId)
            return QString::fromLatin1(t.name);
    return QString();
}

// Finds out by really painting, so the answer always agrees with the switch in draw, at the cost
// of one painting per call. Theme icons play no part in it.
bool ButtonArt::hasPicture(int commandId) { return !drawn(commandId, 32).isNull(); }

// Gives the painted picture, never the theme's and without the icon cache. An unknown command
// yields a null image.
QImage ButtonArt::picture(int commandId, int size) { return drawn(commandId, size).toImage(); }

// Paints a light bulb, which belongs to no command number, in the same way: on a 32 by 32 canvas,
// scaled at the end if another size is wanted.
QImage ButtonArt::lightBulb(int size)
{
    QImage big(32, 32, QImage::Format_ARGB32_Premultiplied);
    big.fill(Qt::transparent);
    {
        QPainter p(&big);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kInk, 1.4));
        // Glass, its glow, the screw base and the tip.
        p.setBrush(kYellow);
        QPainterPath glass;
        // The outline mirrors itself about x = 16: the neck runs from 12 to 20 and the widest part
        // from 6 to 26.
        glass.moveTo(12, 21);
        glass.cubicTo(12, 17, 6, 15, 6, 10);
        glass.cubicTo(6, 4, 11, 1.5, 16, 1.5);
        glass.cubicTo(21, 1.5, 26, 4, 26, 10);
        glass.cubicTo(26, 15, 20, 17, 20, 21);
        glass.closeSubpath();
        p.drawPath(glass);
        p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        // Runs from 100 to 170 degrees, which puts the white glint at the upper left inside the
        // glass.
        p.drawArc(QRectF(9, 4.5, 10, 10), 100 * 16, 70 * 16);
        p.setPen(QPen(kInk, 1.4));
        p.setBrush(kGrey);
        // Starts at y = 21, exactly where the glass ends; the two lines below draw the thread on
        // it.
        p.drawRect(QRectF(11.5, 21, 9, 6));
        p.drawLine(QPointF(11.5, 23), QPointF(20.5, 23));
        p.drawLine(QPointF(11.5, 25), QPointF(20.5, 25));
        p.setBrush(kInk);
        p.drawRoundedRect(QRectF(13.5, 27, 5, 3), 1, 1);
    }
    return size == 32 ? big : big.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Picks the icon for a button and remembers it.
QIcon ButtonArt::icon(int commandId)
{
    // Shared by all calls for the life of the program and never emptied. There is no lock, so
    // calls belong on the GUI thread. The key is the number as passed in, so a list-specific
    // command has an entry apart from its standard one.
    static QHash<int, QIcon> cache;
    if (auto it = cache.constFind(commandId); it != cache.constEnd())
        return *it;
    const QPixmap big = drawn(commandId, 32);
    QIcon own;
    if (!big.isNull()) {
        // A smoothly reduced 16 pixel version goes in beside the full one, so small toolbars do
        // not depend on the icon's own scaling.
        own.addPixmap(big.scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        own.addPixmap(big);
    }
    const QString name = themeName(commandId);
    // If the current theme lacks the name, fromTheme returns the painted icon instead. Without a
    // name the painted one is used directly, and that is an empty icon when there is no picture
    // either.
    const QIcon chosen = name.isEmpty() ? own : QIcon::fromTheme(name, own);
    // Empty icons are stored too, so a command without a picture is tried only once. insert
    // returns an iterator to the new entry, which is copied out.
    return *cache.insert(commandId, chosen);
}

