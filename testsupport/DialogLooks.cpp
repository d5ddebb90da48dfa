/*
 * Inspects a shown window through its widgets, geometry and accessible names and returns each
 * defect as a line of text, so an empty list means that a check found nothing. The single checks
 * are independent of one another and leave the window as it is. Faults runs them all on a dialog,
 * prefixes their lines with the dialog's name, and then turns the pages of its tab widgets to
 * repeat the two checks that look at child widgets. The turned tabs are put back afterwards.
 */
#include "testsupport/DialogLooks.h"

#include "platform/ui/KesModal.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QRegularExpression>
#include <QScreen>
#include <QTabWidget>
#include <QTextDocument>

namespace {

// Gives the class name, followed by the object name when one is set, so that a line can be traced
// to its widget.
QString describe(const QWidget* w)
{
    QString what = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty())
        what += QLatin1Char(' ') + w->objectName();
    return what;
}

// An "&" before a character, as a mnemonic is written.
bool looksLikeMnemonic(const QString& text)
{
    // An ampersand needs a non-blank right after it, so "R&D" matches as well, while one followed
    // by a space or ending the text does not.
    static const QRegularExpression pattern(QStringLiteral("&\\S"));
    return pattern.match(text).hasMatch();
}

// Collects the display texts of a model depth first. Starting from depth 0 it reads at most four
// levels, and at most 500 rows under each parent, which keeps huge or endlessly nested models from
// stalling a test.
void modelTexts(const QAbstractItemModel* model, const QModelIndex& parent, int depth, QStringList& out)
{
    if (!model || depth > 3)
        return;
    const int rows = qMin(model->rowCount(parent), 500);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < model->columnCount(parent); ++c) {
            const QModelIndex index = model->index(r, c, parent);
            out << index.data(Qt::DisplayRole).toString();
            // By Qt's convention children hang from the first column, so descending from the
            // others could list the same rows again.
            if (c == 0 && model->hasChildren(index))
                modelTexts(model, index, depth + 1, out);
        }
}

}

namespace DialogLooks {

QStringList LiteralAmpersands(QWidget* window)
{
    QStringList faults;
    if (looksLikeMnemonic(window->windowTitle()))
        faults << QStringLiteral("window title \"%1\"").arg(window->windowTitle());
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Asks whether the widget would show if the window did, so the check also works on a tab
        // page that is passed in as the window.
        if (!w->isVisibleTo(window))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            const QString text = label->text();
            // Rich text is left out because its markup writes characters as entities such as
            // "&amp;", which the pattern would match. AutoText labels are classed by the same Qt
            // guess that decides how they are drawn.
            const bool rich = label->textFormat() == Qt::RichText
                              || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
            if (!rich && !label->buddy() && looksLikeMnemonic(text))
                faults << QStringLiteral("%1 \"%2\" has no buddy").arg(describe(label), text);
        } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
            for (int i = 0; i < combo->count(); ++i)
                if (looksLikeMnemonic(combo->itemText(i)))
                    faults << QStringLiteral("%1 item \"%2\"").arg(describe(combo), combo->itemText(i));
        } else if (auto* view = qobject_cast<QAbstractItemView*>(w)) {
            // A header is itself an item view on its table's model, so reading it here would
            // report the table's items twice. Column titles are gathered below instead.
            if (qobject_cast<QHeaderView*>(view))
                continue;
            QStringList texts;
            // Starts at the view's root index, since a view may show just a subtree of its model.
            modelTexts(view->model(), view->rootIndex(), 0, texts);
            if (const QAbstractItemModel* model = view->model())
                for (int c = 0; c < model->columnCount(view->rootIndex()); ++c)
                    texts << model->headerData(c, Qt::Horizontal).toString();
            for (const QString& text : texts)
                if (looksLikeMnemonic(text))
                    faults << QStringLiteral("%1 item \"%2\"").arg(describe(view), text);
        }
    }
    return faults;
}

QStringList OffScreen(QWidget* window)
{
    QScreen* screen = window->screen();
    if (!screen)
        return {QStringLiteral("on no screen")};
    // The available area leaves out space the desktop reserves, such as a task bar, so a frame
    // reaching under that counts as off the screen.
    const QRect area = screen->availableGeometry();
    const QRect frame = window->frameGeometry();
    if (area.contains(frame))
        return {};
    return {QStringLiteral("at %1,%2 %3x%4 outside the screen's %5,%6 %7x%8")
                .arg(frame.x())
                .arg(frame.y())
                .arg(frame.width())
                .arg(frame.height())
                .arg(area.x())
                .arg(area.y())
                .arg(area.width())
                .arg(area.height())};
}

QStringList OffOwner(QWidget* window, QWidget* owner, int tolerance)
{
    // Without an owner there is nothing to be centred on, and a window on no screen is already
    // reported by OffScreen.
    if (!owner || !window->screen())
        return {};
    const QRect area = window->screen()->availableGeometry();
    const QRect frame = window->frameGeometry();
    const QPoint centre = owner->frameGeometry().center();
    const QPoint offset = frame.center() - centre;
    // Kept on the screen, a dialog may sit against its edge instead of over the owner's centre.
    const bool heldX = frame.left() <= area.left() || frame.right() >= area.right();
    // Each axis is excused on its own: a frame touching the top edge may be off vertically but
    // must still be centred horizontally. With a tolerance of 8, an offset of 8 passes and one of
    // 9 does not.
    const bool heldY = frame.top() <= area.top() || frame.bottom() >= area.bottom();
    if ((std::abs(offset.x()) <= tolerance || heldX) && (std::abs(offset.y()) <= tolerance || heldY))
        return {};
    return {QStringLiteral("centre %1 px across and %2 px down from its owner's (%3)")
                .arg(offset.x())
                .arg(offset.y())
                .arg(describe(owner))};
}

QStringList UnnamedButtons(QWidget* window)
{
    // Four or more capitals, digits or underscores count as an identifier, so short names such as
    // "OK" pass, but a real word written "HELP" would be reported.
    static const QRegularExpression identifier(QStringLiteral("^[A-Z0-9_]{4,}$"));
    QStringList faults;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(window))
            continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(b);
        // A button without an accessibility interface is treated like one with an empty name.
        const QString name = face ? face->text(QAccessible::Name).remove(QLatin1Char('&')).trimmed() : QString();
        // The order of the tests matters: "1234" also fits the identifier pattern but is reported
        // as having no letters.
        if (name.isEmpty())
            faults << QStringLiteral("%1 in %2 has no name (tip \"%3\")").arg(describe(b), describe(b->parentWidget()), b->toolTip());
        else if (!name.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
            faults << QStringLiteral("%1 is named only \"%2\"").arg(describe(b), name);
        else if (identifier.match(name).hasMatch())
            faults << QStringLiteral("%1 is named \"%2\"").arg(describe(b), name);
    }
    return faults;
}

QStringList CutTitle(QWidget* window)
{
    const int needed = TitleWidthNeeded(*window);
    if (needed <= window->width())
        return {};
    return {QStringLiteral("title \"%1\" needs %2 pixels of %3").arg(window->windowTitle()).arg(needed).arg(window->width())};
}

QStringList Faults(QDialog& dialog, const QString& name)
{
    QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
    // All five checks run while this list is built, before any tab is turned, so they see the
    // dialog as it came up.
    const QList<QPair<const char*, QStringList>> found = {
        {"shows", LiteralAmpersands(&dialog)},
        {"lies", OffScreen(&dialog)},
        {"sits", OffOwner(&dialog, owner)},
        {"names", UnnamedButtons(&dialog)},
        {"cuts", CutTitle(&dialog)},
    };
    QStringList faults;
    for (const auto& [what, lines] : found)
        for (const QString& line : lines)
            faults << QStringLiteral("%1 %2 %3").arg(name, QLatin1String(what), line);
    // The tabs a user has not turned to yet are looked at too, each shown in turn.
    for (QTabWidget* tabs : dialog.findChildren<QTabWidget*>()) {
        if (!tabs->isVisibleTo(&dialog))
            continue;
        const int was = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            // The tab that was already open has been covered by the checks of the whole dialog;
            // repeating it would double its lines.
            if (i == was)
                continue;
            tabs->setCurrentIndex(i);
            const QString tab = tabs->tabText(i).remove(QLatin1Char('&'));
            for (const QString& line : LiteralAmpersands(tabs->widget(i)))
                faults << QStringLiteral("%1 (tab %2) shows %3").arg(name, tab, line);
            for (const QString& line : UnnamedButtons(tabs->widget(i)))
                faults << QStringLiteral("%1 (tab %2) names %3").arg(name, tab, line);
        }
        // Returns to the tab found at the start, so that the caller gets the dialog back in its
        // former state.
        tabs->setCurrentIndex(was);
    }
    return faults;
}

}
