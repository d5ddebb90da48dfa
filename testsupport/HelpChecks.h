#pragma once

#include "platform/ui/HelpWindow.h"
#include "platform/ui/KesHelp.h"
#include "testsupport/QtPrinters.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QTest>

// What the help window shows a user: the page's name in the book, or empty
// while the window is closed.
inline QString shownHelpPage()
{
    HelpWindow* w = KesHelp::window();
    return w && w->isVisible() ? w->currentPage() : QString();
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
