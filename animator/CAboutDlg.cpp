/*
 * Builds a fixed dialog with the application's icon on the left and a column of labels over an OK
 * button on the right. Running it goes through the animator's modal runner, so a test can close it
 * without a user.
 */
#include "animator/CAboutDlg.h"

#include "animator/AnimatorModal.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About Pivra Animator"));
    auto* layout = new QHBoxLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->addWidget(new QLabel(QStringLiteral("<b>Pivra Animator</b>"), this));
    column->addWidget(new QLabel(QStringLiteral("Version 2.1.8"), this));
    column->addWidget(new QLabel(QStringLiteral("Copyright Morvane Developers. All rights reserved."), this));
    column->addWidget(new QLabel(QStringLiteral("Image support uses the imaging libraries of the system."), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // A button box only emits signals; without this connection OK would not end the dialog.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    column->addWidget(buttons);
    layout->addLayout(column);
}

int CAboutDlg::DoModal() { return AnimatorModal::run(*this); }
