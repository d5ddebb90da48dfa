/*
 * Selects between the installed host and a static plain one, and gives the plain way to make,
 * close and discard page documents.
 */
#include "project/ProjectHost.h"

#include "project/CDocPage.h"

namespace {
ProjectHost g_plainHost;
ProjectHost* g_host = nullptr;
}

ProjectHost& ProjectHost::current() { return g_host ? *g_host : g_plainHost; }

void ProjectHost::install(ProjectHost* host) { g_host = host; }

CDocPage* ProjectHost::createPageDocument(bool visible)
{
    Q_UNUSED(visible)
    return new CDocPage;
}

void ProjectHost::closePageDocument(CDocPage* doc)
{
    // The page may refuse to close, in which case it stays open.
    if (doc->CanCloseFrame(nullptr))
        doc->OnCloseDocument();
}

void ProjectHost::destroyPageDocument(CDocPage* doc)
{
    // Only a document without a template is deleted directly.
    if (doc->GetDocTemplate()) {
        doc->OnCloseDocument();
        return;
    }
    delete doc;
}
