/*
 * Builds two document templates by handing the base class a resource id, a description string and
 * a lambda that makes the matching document; both overrides add one step ahead of the base class's
 * own.
 */
#include "project/CTemplateProject.h"

#include "project/CDocPage.h"
#include "project/CDocProject.h"

// Static because the constructor calls it while the base class is still unbuilt.
QString CTemplateProject::DocString()
{
    return QStringLiteral("Pivra\nProject\nProject\nPivra Project (*.plv)\n.PLV\nPivra.Project\nMorvane Pivra Project");
}

CTemplateProject::CTemplateProject(FrameFactory frames)
    : DocTemplate(kResourceId, DocString(), [] { return new CDocProject; }, std::move(frames))
{
}

void CTemplateProject::InitialUpdateFrame(QWidget* frame, Document* doc, bool makeVisible)
{
    doc->setFrame(frame);
    DocTemplate::InitialUpdateFrame(frame, doc, makeVisible);
}

CTemplatePage::CTemplatePage(FrameFactory frames)
    : DocTemplate(kResourceId, QStringLiteral(" "), [] { return new CDocPage; }, std::move(frames))
{
}

void CTemplatePage::InitialUpdateFrame(QWidget* frame, Document* doc, bool makeVisible)
{
    doc->setFrame(frame);
    DocTemplate::InitialUpdateFrame(frame, doc, makeVisible);
}
