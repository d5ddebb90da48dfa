/*
 * Lets the user pick a Vux file and copies its bytes unchanged into the exchange file named by the
 * caller. StartWizard() reads its input from the caller's record and writes back at most the
 * project name. Failures and a dismissed dialog both return the cancel value, so the caller can't
 * tell them apart.
 */
#include "VuxWizard.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>

#include <cstring>

namespace {
// Larger texts are refused by the editor's reader as well.
constexpr qint64 kMaxBytes = 16 * 1024 * 1024;

// The length is capped at the field's size, so a field without a terminator isn't read past its
// end.
QString text(const char* field, std::size_t size) { return QString::fromUtf8(field, int(qstrnlen(field, size))); }

void setText(char* field, std::size_t size, const QString& value)
{
    // One byte is kept for the terminator: a 4096-byte field takes at most 4095 bytes of text.
    const QByteArray bytes = value.toUtf8().left(int(size) - 1);
    std::memcpy(field, bytes.constData(), std::size_t(bytes.size()));
    field[bytes.size()] = '\0';
}

QString chooseVuxFile(const QString& folder)
{
    QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("Vux Wizard: choose a Vux file"), folder);
    dialog.setObjectName(QStringLiteral("VuxWizardDialog"));
    // F1 opens the editor's page for the wizard, not the one for every file chooser.
    dialog.setProperty("helpTopic", QStringLiteral("VuxWizardDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Vux Files (*.vux)"), QStringLiteral("All Files (*)")});
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    return dialog.selectedFiles().value(0);
}
}

extern "C" Q_DECL_EXPORT int StartWizard(VuxWizardParams* params)
{
    // A larger record is accepted, since the known fields come first. The file dialog needs a
    // running application.
    if (!params || params->size < sizeof(VuxWizardParams) || !qApp)
        return kVuxWizardCancel;
    const QString exchange = text(params->exchangeFile, sizeof params->exchangeFile);
    if (exchange.isEmpty())
        return kVuxWizardCancel;
    const QString chosen = chooseVuxFile(text(params->baseFolder, sizeof params->baseFolder));
    if (chosen.isEmpty())
        return kVuxWizardCancel;

    QFile in(chosen);
    if (!in.open(QIODevice::ReadOnly) || in.size() > kMaxBytes)
        return kVuxWizardCancel;
    const QByteArray bytes = in.readAll();
    // The exchange file is replaced only by commit(), so a failed write leaves its former content.
    QSaveFile out(exchange);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return kVuxWizardCancel;
    // A new project is named after the file it comes from.
    if (params->context == 0)
        setText(params->projectName, sizeof params->projectName, QFileInfo(chosen).completeBaseName());
    return kVuxWizardFinish;
}
