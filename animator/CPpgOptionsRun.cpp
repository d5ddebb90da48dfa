/*
 * Lets the user pick how an animation is previewed and which programs are run for it, and holds
 * the answer in m_runIndex, m_browserPath and m_compilerPath. UpdateData moves values between
 * these fields and the widgets in either direction. The owner sets the fields and calls
 * UpdateData(false) to show them, and calls UpdateData(true) before reading them back. The
 * handlers first save what is typed, then change one field and show them all again.
 */
#include "animator/CPpgOptionsRun.h"

#include "animator/AnimatorStrings.h"
#include "platform/StringTable.h"

#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// "a|b|c|d||" as Qt's filter list: "a (b);;c (d)".
QString qtFilter(const QString& text)
{
    // Dropping empty parts removes the closing "||", so "a|b|c|d||" gives four parts and two
    // filters. The loop takes them in pairs and ignores a last part without a partner.
    const QStringList parts = text.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2)
        filters << QStringLiteral("%1 (%2)").arg(parts[i].trimmed(), parts[i + 1].trimmed());
    return filters.join(QStringLiteral(";;"));
}

}

CPpgOptionsRun::CPpgOptionsRun(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Run"));
    auto* group = new QGroupBox(QStringLiteral("Run application using"), this);
    m_viewerRadio = new QRadioButton(QStringLiteral("Pivra &Viewer"), group);
    m_browserRadio = new QRadioButton(QStringLiteral("&Browser"), group);
    auto* radios = new QVBoxLayout(group);
    radios->addWidget(m_viewerRadio);
    radios->addWidget(m_browserRadio);
    m_pathLabel = new QLabel(QStringLiteral("B&rowser Path:"), this);
    m_pathEdit = new QLineEdit(this);
    m_pathLabel->setBuddy(m_pathEdit);
    m_browseButton = new QPushButton(QStringLiteral("..."), this);
    m_browseButton->setAccessibleName(QStringLiteral("Browse for the browser"));
    auto* tip = new QLabel(
        QStringLiteral("Tip: Leave the path field empty to use your default browser for previewing the animation."), this);
    tip->setWordWrap(true);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_pathLabel);
    pathRow->addWidget(m_pathEdit);
    pathRow->addWidget(m_browseButton);
    // The compiler the Java build runs; without one, javac from the search path.
    m_compilerLabel = new QLabel(QStringLiteral("Java &compiler:"), this);
    m_compilerEdit = new QLineEdit(this);
    m_compilerLabel->setBuddy(m_compilerEdit);
    // The search runs once, when the page is built, and only feeds the placeholder. The edit
    // itself stays empty, so m_compilerPath stays empty too until the user enters something.
    const QString javac = QStandardPaths::findExecutable(QStringLiteral("javac"));
    m_compilerEdit->setPlaceholderText(javac.isEmpty() ? QStringLiteral("javac (not found on the search path)") : javac);
    m_compilerBrowse = new QPushButton(QStringLiteral("..."), this);
    m_compilerBrowse->setAccessibleName(QStringLiteral("Browse for the Java compiler"));
    auto* compilerRow = new QHBoxLayout;
    compilerRow->addWidget(m_compilerLabel);
    compilerRow->addWidget(m_compilerEdit);
    compilerRow->addWidget(m_compilerBrowse);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(pathRow);
    layout->addWidget(tip);
    layout->addLayout(compilerRow);
    layout->addStretch();

    connect(m_viewerRadio, &QRadioButton::clicked, this, &CPpgOptionsRun::OnRadioClicked);
    connect(m_browserRadio, &QRadioButton::clicked, this, &CPpgOptionsRun::OnRadioClicked);
    connect(m_browseButton, &QPushButton::clicked, this, &CPpgOptionsRun::OnBrowse);
    connect(m_compilerBrowse, &QPushButton::clicked, this, &CPpgOptionsRun::OnBrowseCompiler);
    // Both choosers read their path when called, not when set here, so the dialog opens at the
    // value the browse handler has just saved.
    m_chooseCompiler = [this]() { return QFileDialog::getOpenFileName(this, QString(), m_compilerPath); };
    m_chooseProgram = [this]() {
        return QFileDialog::getOpenFileName(this, QString(), m_browserPath, qtFilter(StringTable::text(IDS_BROWSER_FILTER)));
    };
    UpdateData(false);
}

void CPpgOptionsRun::UpdateData(bool save)
{
    // Browser path text is kept exactly as typed, while the compiler path loses blanks at both
    // ends, so a compiler field of blanks counts as empty.
    if (save) {
        m_runIndex = m_browserRadio->isChecked() ? 1 : 0;
        m_browserPath = m_pathEdit->text();
        m_compilerPath = m_compilerEdit->text().trimmed();
    } else {
        m_compilerEdit->setText(m_compilerPath);
        // setChecked does not emit clicked, so loading the radios never runs OnRadioClicked, which
        // would save half-loaded widgets over the fields.
        m_viewerRadio->setChecked(m_runIndex == 0);
        m_browserRadio->setChecked(m_runIndex == 1);
        m_pathEdit->setText(m_browserPath);
        UpdateControls();
    }
}

void CPpgOptionsRun::UpdateControls()
{
    const bool browser = m_browserRadio->isChecked();
    m_pathLabel->setEnabled(browser);
    m_pathEdit->setEnabled(browser);
    m_browseButton->setEnabled(browser);
}

void CPpgOptionsRun::OnRadioClicked()
{
    UpdateData(true);
    UpdateControls();
}

void CPpgOptionsRun::OnBrowse()
{
    // Saving first matters because UpdateData(false) below rewrites all the widgets; without it,
    // text typed in the compiler field would be lost when a browser is chosen.
    UpdateData(true);
    const QString chosen = m_chooseProgram ? m_chooseProgram() : QString();
    if (chosen.isEmpty())
        return;
    m_browserPath = chosen;
    UpdateData(false);
}

void CPpgOptionsRun::OnBrowseCompiler()
{
    UpdateData(true);
    const QString chosen = m_chooseCompiler ? m_chooseCompiler() : QString();
    // An empty result means nothing was chosen: the typed text stays, already saved by the call
    // above.
    if (chosen.isEmpty())
        return;
    m_compilerPath = chosen;
    UpdateData(false);
}
