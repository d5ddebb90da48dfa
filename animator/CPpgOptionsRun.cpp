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
#include <QVBoxLayout>

namespace {

// "a|b|c|d||" as Qt's filter list: "a (b);;c (d)".
QString qtFilter(const QString& text)
{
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
    auto* tip = new QLabel(
        QStringLiteral("Tip: Leave the path field empty to use your default browser for previewing the animation."), this);
    tip->setWordWrap(true);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_pathLabel);
    pathRow->addWidget(m_pathEdit);
    pathRow->addWidget(m_browseButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(pathRow);
    layout->addWidget(tip);
    layout->addStretch();

    connect(m_viewerRadio, &QRadioButton::clicked, this, &CPpgOptionsRun::OnRadioClicked);
    connect(m_browserRadio, &QRadioButton::clicked, this, &CPpgOptionsRun::OnRadioClicked);
    connect(m_browseButton, &QPushButton::clicked, this, &CPpgOptionsRun::OnBrowse);
    m_chooseProgram = [this]() {
        return QFileDialog::getOpenFileName(this, QString(), m_browserPath, qtFilter(StringTable::text(IDS_BROWSER_FILTER)));
    };
    UpdateData(false);
}

void CPpgOptionsRun::UpdateData(bool save)
{
    if (save) {
        m_runIndex = m_browserRadio->isChecked() ? 1 : 0;
        m_browserPath = m_pathEdit->text();
    } else {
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
    UpdateData(true);
    const QString chosen = m_chooseProgram ? m_chooseProgram() : QString();
    if (chosen.isEmpty())
        return;
    m_browserPath = chosen;
    UpdateData(false);
}
