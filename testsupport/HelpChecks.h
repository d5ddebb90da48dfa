#pragma once

#include "platform/ui/CommandIds.h"
#include "platform/ui/HelpWindow.h"
#include "platform/ui/KesHelp.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

#include "platform/ui/HelpBook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextDocumentFragment>
#include <QToolBar>

// What the help window shows a user: the page's name in the book, or empty
// while the window is closed.
inline QString shownHelpPage()
{
    HelpWindow* w = KesHelp::window();
    return w && w->isVisible() ? w->currentPage() : QString();
}

// Opens the menu bar's Help menu with the mouse and clicks Help Topics,
// checking it is there and enabled.
inline void clickHelpTopics(QMenuBar* bar)
{
    QAction* helpMenu = nullptr;
    for (QAction* a : bar->actions())
        if (a->text() == "&Help")
            helpMenu = a;
    ASSERT_NE(helpMenu, nullptr);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(helpMenu).center());
    QMenu* menu = helpMenu->menu();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
    QAction* topics = nullptr;
    for (QAction* a : menu->actions())
        if (a->data().toInt() == ID_HELP_FINDER)
            topics = a;
    ASSERT_NE(topics, nullptr);
    EXPECT_TRUE(topics->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(topics).center());
}

inline void closeHelp()
{
    if (HelpWindow* w = KesHelp::window())
        w->close();
}

// The dialog's Help button as a user sees it: in a button box's help place or labelled "Help".
inline QAbstractButton* dialogHelpButton(QDialog& d)
{
    for (QAbstractButton* b : d.findChildren<QAbstractButton*>()) {
        if (!b->isVisible())
            continue;
        auto* box = qobject_cast<QDialogButtonBox*>(b->parentWidget());
        if ((box && box->buttonRole(b) == QDialogButtonBox::HelpRole) || b->text().remove('&') == QLatin1String("Help"))
            return b;
    }
    return nullptr;
}

// Shows the dialog, presses its Help button with the mouse (when it has one)
// and, with the help closed again, F1 on the dialog's focus; both must open
// `page`. A dialog that is meant to have a Help button must show one.
inline void expectHelpOf(QDialog& d, const QString& page, bool hasHelpButton = true)
{
    if (!d.isVisible())
        d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    const std::string title = d.windowTitle().toStdString();
    QAbstractButton* button = dialogHelpButton(d);
    if (hasHelpButton) {
        ASSERT_NE(button, nullptr) << title;
        EXPECT_TRUE(button->isEnabled()) << title;
        closeHelp();
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(shownHelpPage(), page) << "Help in " << title;
    }
    closeHelp();
    QApplication::setActiveWindow(&d);
    QWidget* focus = d.focusWidget() ? d.focusWidget() : &d;
    QTest::keyClick(focus, Qt::Key_F1);
    EXPECT_EQ(shownHelpPage(), page) << "F1 in " << title;
    closeHelp();
}

// A control's name as a page writes it and a user reads it: without its "&"
// mnemonic ("&&" is an "&") and without a closing ":", in any letter case.
inline QString controlName(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('&') && i + 1 < text.size())
            ++i;
        out += text.at(i);
    }
    out = out.simplified();
    if (out.endsWith(QLatin1Char(':')))
        out.chop(1);
    return out.trimmed().toCaseFolded();
}

// The controls a help page names: its bold words below <body>, a list such as
// "First Frame, Last Frame" taken name by name.
inline QStringList namedControls(const QString& html)
{
    static const QRegularExpression bold(QStringLiteral("<b>(.*?)</b>"), QRegularExpression::DotMatchesEverythingOption);
    const qsizetype body = html.indexOf(QLatin1String("<body"));
    QStringList names;
    for (auto it = bold.globalMatch(html.mid(qMax<qsizetype>(body, 0))); it.hasNext();)
        for (const QString& name : QTextDocumentFragment::fromHtml(it.next().captured(1)).toPlainText().split(QStringLiteral(", ")))
            if (!name.trimmed().isEmpty())
                names << name.trimmed();
    return names;
}

// Whether a user can see the widget: shown now or on another tab or wizard
// page, but not hidden on its own (as a row left out of a form).
inline bool seenByUser(const QWidget* w, const QWidget* window)
{
    for (const QWidget* p = w; p && p != window; p = p->parentWidget())
        if (p->testAttribute(Qt::WA_WState_ExplicitShowHide) && p->testAttribute(Qt::WA_WState_Hidden)
            && !qobject_cast<const QStackedWidget*>(p->parentWidget()))
            return false;
    return true;
}

// Every name the window lets a user see on its controls, shown now or on
// another tab or page: labels, buttons, group boxes, tabs, column headers,
// menus and toolbars, and the window's title.
inline QSet<QString> shownControlNames(QWidget* window)
{
    QSet<QString> names{controlName(window->windowTitle())};
    const auto addText = [&names](const QString& text) {
        const QString plain = Qt::mightBeRichText(text) ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
        names.insert(controlName(plain));
        for (const QString& line : plain.split(QLatin1Char('\n')))
            names.insert(controlName(line));
    };
    const auto addMenu = [&addText](QMenu* menu, auto& self) -> void {
        for (QAction* a : menu->actions()) {
            addText(a->text());
            if (a->menu())
                self(a->menu(), self);
        }
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!seenByUser(w, window))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w))
            addText(label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            addText(button->text());
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            addText(group->title());
        else if (auto* tabs = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                addText(tabs->tabText(i));
        else if (auto* header = qobject_cast<QHeaderView*>(w); header && header->model())
            for (int i = 0; i < header->count(); ++i)
                addText(header->model()->headerData(i, header->orientation()).toString());
        else if (auto* bar = qobject_cast<QToolBar*>(w))
            addText(bar->windowTitle());
        else if (auto* menuBar = qobject_cast<QMenuBar*>(w))
            for (QAction* a : menuBar->actions()) {
                addText(a->text());
                if (a->menu())
                    addMenu(a->menu(), addMenu);
            }
        if (w->isWindow() && w != window)
            addText(w->windowTitle());
    }
    return names;
}

// The names a page gives that none of `shown` has, as lines for a failure.
inline QStringList namesNotShown(const QString& page, const QSet<QString>& shown)
{
    QStringList missing;
    // Read from the program's resources, which outlive the program's book.
    QFile file(HelpBook::resourcePath(page));
    if (!file.open(QIODevice::ReadOnly))
        return {page + QStringLiteral(": no such page")};
    for (const QString& name : namedControls(QString::fromUtf8(file.readAll())))
        if (!shown.contains(controlName(name)))
            missing << QStringLiteral("%1 names \"%2\", which its window lacks").arg(page, name);
    return missing;
}
