#pragma once

// The projects the publishing benchmarks save, publish and exchange: pages
// of built-in controls, the first of each page with a Click event.
#include "container/KesControlItem.h"
#include "container/KesObjectManager.h"
#include "controls/BuiltinClassIds.h"
#include "controls/ControlRegistration.h"
#include "project/CDocPage.h"
#include "project/CDocProject.h"
#include "project/CDrawObj.h"
#include "project/CProjItemPage.h"
#include "project/CProjItemWindow.h"
#include "project/ProjectHost.h"
#include "publishing/ControlKindTable.h"

#include <memory>

namespace BenchProject {

// The registered controls and the host a project needs without the editor.
struct Environment {
    ProjectHost host;
    KesObjectManager manager;
    Environment()
    {
        registerBuiltinControls();
        installDefaultControls();
        ProjectHost::install(&host);
        SetProjectObjectManagerProvider([this] { return &manager; });
        manager.LoadDefaultControls();
    }
};

// `pages` pages of `objects` controls each, left open; each page's first
// object hides the fourth on a click and, with `linkPages`, shows the next page.
inline void AddPages(CDocProject& doc, int pages, int objects, bool linkPages)
{
    const char* kinds[] = {BuiltinClassIds::PushBtn, BuiltinClassIds::CheckBox, BuiltinClassIds::Text,
                           BuiltinClassIds::Graphic};
    for (int i = 1; i <= pages; ++i) {
        CProjItemPage* item = doc.pagesFolder()->AddNewPage(QStringLiteral("Page%1").arg(i));
        doc.OpenPage(item->GetId(), true);
        CDocPage* page = item->GetDocument();
        CDrawObj* first = nullptr;
        for (int k = 0; k < objects; ++k) {
            const PageRect r{k % 5 * 80, k / 5 * 30, k % 5 * 80 + 70, k / 5 * 30 + 24};
            auto* obj = new CDrawRect(doc.TakeNextId(), &r);
            obj->SetPage(page);
            auto control = std::make_unique<KesControlItem>(page, obj);
            QRect placed(r.left, r.top, r.width(), r.height());
            control->CreateControl(Guid::fromString(QString::fromLatin1(kinds[k % 4])), placed);
            obj->SetControlItem(std::move(control));
            obj->m_strName = QStringLiteral("Obj%1").arg(k + 1);
            page->AddObject(obj);
            if (!first)
                first = obj;
        }
        first->AddEvent(QStringLiteral("Click"));
        first->AddDefaultAction(QStringLiteral("Click"), QStringLiteral("Obj4"), QStringLiteral("Visible"),
                                QStringLiteral("False"), ControlKindTable::graphicClsid());
        if (linkPages)
            first->AddDefaultAction(QStringLiteral("Click"), QStringLiteral("Page%1").arg(i % pages + 1),
                                    QStringLiteral("Visible"), QStringLiteral("True"), ControlKindTable::graphicClsid());
        page->SaveModified();
    }
}

inline void ClosePages(CDocProject& doc)
{
    CDocProject::s_bProjectClosing = true;
    while (!doc.openPages().isEmpty())
        ProjectHost::current().closePageDocument(doc.openPages().last());
    CDocProject::s_bProjectClosing = false;
}

}
