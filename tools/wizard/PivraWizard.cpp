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
#include <QSpinBox>
#include <QValidator>
#include <QVBoxLayout>

#include <cstring>
#include <tuple>

namespace {
// The largest applet side the editor reads from an exchange text.
constexpr int kMaxAppletExtent = 32767;

QString text(const char* field, std::size_t size) { return QString::fromUtf8(field, int(qstrnlen(field, size))); }

// The characters the editor refuses in a project name, which is also the
// project file's name. Refused as they are typed (or pasted), as the New
// Project dialog does, so that Finish never hands the editor a name it turns
// down after the wizard and its entries are gone.
class ProjectNameValidator : public QValidator
{
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        static const QString refused = QStringLiteral(":*?\"<>|/\\");
        for (QChar c : input)
            if (c.unicode() < 0x20 || refused.contains(c))
                return Invalid;
        return Acceptable;
    }
};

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
    name->setValidator(new ProjectNameValidator(name));
    auto* folder = new QLineEdit(text(params->baseFolder, sizeof params->baseFolder), &dialog);
    folder->setObjectName(QStringLiteral("folder"));
    form->addRow(QStringLiteral("Project &name:"), name);
    form->addRow(QStringLiteral("&Folder:"), folder);
    // A new project's applet size; content for an open project keeps the project's.
    auto* width = new QSpinBox(&dialog);
    auto* height = new QSpinBox(&dialog);
    const bool newProject = params->context == 0;
    for (auto [box, objectName, value] : {std::tuple{width, "width", 640}, std::tuple{height, "height", 480}}) {
        box->setObjectName(QString::fromLatin1(objectName));
        box->setRange(1, kMaxAppletExtent);
        box->setValue(value);
    }
    if (newProject) {
        form->addRow(QStringLiteral("Applet &width:"), width);
        form->addRow(QStringLiteral("Applet &height:"), height);
    } else {
        width->hide();
        height->hide();
    }
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Finish"));
    layout->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return 0;

    // The exchange text for the project; the editor imports it.
    QByteArray vux("; made by the Pivra Wizard\r\n");
    if (newProject)
        vux += QStringLiteral("#IF $$INCLUDE_PROJECT=True$$\r\n<APPLET PARAMETERS>\r\n"
                              "    Applet Size            = %1 x %2\r\n</APPLET PARAMETERS>\r\n#ENDIF\r\n")
                   .arg(width->value())
                   .arg(height->value())
                   .toUtf8();
    QFile exchange(text(params->exchangeFile, sizeof params->exchangeFile));
    if (!exchange.open(QIODevice::WriteOnly | QIODevice::Truncate) || exchange.write(vux) != vux.size() || !exchange.flush())
        return 0;
    exchange.close();
    QString base = folder->text();
    if (!base.isEmpty() && !base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    setText(params->baseFolder, sizeof params->baseFolder, base);
    setText(params->projectName, sizeof params->projectName, name->text());
    return kWizardFinish;
}
