// The new-project wizard: asks for the project's name and folder and leaves
// an exchange text for the editor to import.
#include "editor/WizardParams.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

namespace {
QString text(const char* field, std::size_t size) { return QString::fromUtf8(field, int(qstrnlen(field, size))); }

void setText(char* field, std::size_t size, const QString& value)
{
    const QByteArray bytes = value.toUtf8().left(int(size) - 1);
    std::memcpy(field, bytes.constData(), std::size_t(bytes.size()));
    field[bytes.size()] = '\0';
}
}

extern "C" __attribute__((visibility("default"))) int StartWizard(WizardParams* params)
{
    if (!params || params->size != sizeof(WizardParams))
        return 0;
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("PivraWizard"));
    dialog.setWindowTitle(QStringLiteral("Pivra Wizard"));
    auto* layout = new QVBoxLayout(&dialog);
    auto* intro = new QLabel(params->context == 0 ? QStringLiteral("The wizard makes a new project.")
                                                  : QStringLiteral("The wizard adds to the open project."),
                             &dialog);
    layout->addWidget(intro);
    auto* form = new QFormLayout;
    auto* name = new QLineEdit(&dialog);
    name->setObjectName(QStringLiteral("name"));
    auto* folder = new QLineEdit(text(params->baseFolder, sizeof params->baseFolder), &dialog);
    folder->setObjectName(QStringLiteral("folder"));
    form->addRow(QStringLiteral("Project &name:"), name);
    form->addRow(QStringLiteral("&Folder:"), folder);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Finish"));
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return 0;

    // The exchange text for the project; the editor imports it.
    QFile exchange(text(params->exchangeFile, sizeof params->exchangeFile));
    if (exchange.open(QIODevice::WriteOnly | QIODevice::Truncate))
        exchange.write(QByteArray("; made by the Pivra Wizard\r\n"));
    QString base = folder->text();
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    setText(params->baseFolder, sizeof params->baseFolder, base);
    setText(params->projectName, sizeof params->projectName, name->text());
    return kWizardFinish;
}
