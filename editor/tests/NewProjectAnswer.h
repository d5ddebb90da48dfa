#pragma once

#include "editor/CDlgNewProject.h"
#include "editor/EditorModal.h"
#include "testsupport/TestEnv.h"

#include <QDialog>
#include <QLineEdit>

// Answers the next New Project dialogs with OK for the project `name` in
// `folder` (by default a scratch folder of its own), as a user typing them would.
inline void answerNewProject(QString folder = QString(), const QString& name = QStringLiteral("Untitled"))
{
    static int made = 0;
    if (folder.isEmpty())
        folder = TestEnv::scratchDir() + QStringLiteral("/new%1").arg(++made);
    EditorModal::setRunner([folder, name](QDialog& d) {
        auto* dlg = dynamic_cast<CDlgNewProject*>(&d);
        if (!dlg)
            return int(QDialog::Rejected);
        dlg->nameEdit()->setText(name);
        dlg->folderEdit()->setText(folder);
        dlg->accept();
        return dlg->result();
    });
}
