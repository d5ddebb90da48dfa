/*
 * Builds the About box and ties a sound to its lifetime. The constructor settles the sound path
 * and lays out the widgets, DoModal starts the sound through OnInitDialog before it enters the
 * modal loop, and the destructor stops it. m_bSoundPlaying joins the two ends by recording what
 * play returned.
 */
#include "editor/CAboutDlg.h"

#include "editor/EditorModal.h"
#include "platform/KesString.h"
#include "platform/MessageService.h"
#include "platform/media/SoundOutput.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(QWidget* parent, const QString& soundFile) : QDialog(parent)
{
    m_soundFile = soundFile.isEmpty()
                      ? QString(KesString(QCoreApplication::applicationDirPath()).AppendFile(QStringLiteral("pivra.wav")))
                      : soundFile;
    setWindowTitle(QStringLiteral("About Pivra"));
    auto* layout = new QHBoxLayout(this);
    auto* icon = new QLabel(this);
    icon->setPixmap(QApplication::windowIcon().pixmap(32, 32));
    layout->addWidget(icon, 0, Qt::AlignTop);
    auto* column = new QVBoxLayout;
    column->addWidget(new QLabel(QStringLiteral("<b>Pivra</b>"), this));
    column->addWidget(new QLabel(QStringLiteral("Version 2.1.8"), this));
    column->addWidget(new QLabel(QStringLiteral("Copyright Morvane Developers. All rights reserved."), this));
    column->addWidget(new QLabel(QStringLiteral("Image support uses the imaging libraries of the system."), this));
    column->addWidget(new QLabel(QStringLiteral("Compression uses the zlib and libzip libraries."), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    column->addWidget(buttons);
    layout->addLayout(column);
}

CAboutDlg::~CAboutDlg()
{
    // The output comes from current() and not from this dialog, so it is stopped only when this
    // object's own play succeeded. The sound lasts until the object is destroyed, not just until
    // DoModal returns.
    if (m_bSoundPlaying)
        SoundOutput::current()->stop();
}

int CAboutDlg::DoModal()
{
    OnInitDialog();
    return EditorModal::run(*this) == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CAboutDlg::OnInitDialog()
{
    // A missing or unreadable sound is no reason to say anything.
    QFile file(m_soundFile);
    // The flag is tested first, so a second OnInitDialog neither reads the file again nor restarts
    // a sound that is already playing.
    if (!m_bSoundPlaying && file.open(QIODevice::ReadOnly))
        m_bSoundPlaying = SoundOutput::current()->play(file.readAll(), true);
}
