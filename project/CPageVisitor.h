#pragma once

#include <QString>

class CDocPage;

// A walk over the pages of the project (CDocProject::VisitPages): each page
// is opened hidden when it is not open, visited, and closed again.
class CPageVisitor
{
public:
    virtual ~CPageVisitor() = default;
    // False stops the walk.
    virtual bool Visit(CDocPage* page) = 0;
};

// Looks for an animation object of a name on every page but one.
class CFindAnimationVisitor : public CPageVisitor
{
public:
    bool Visit(CDocPage* page) override;
    QString m_strName;
    CDocPage* m_pExcluded = nullptr;
    bool m_bFound = false;
};

// Looks for a name among the pages' family names and object names.
class CFindNameVisitor : public CPageVisitor
{
public:
    bool Visit(CDocPage* page) override;
    QString m_strName;
    bool m_bFoundAsObject = false;
    bool m_bFoundAsFamily = false;
};

// Only opens and closes every page (old pages convert on loading).
class CTouchPageVisitor : public CPageVisitor
{
public:
    bool Visit(CDocPage*) override { return true; }
};

// Lets every page's objects refresh their actions.
class CUpgradePageVisitor : public CPageVisitor
{
public:
    bool Visit(CDocPage* page) override;
};

// Renames references to a name on every page.
class CRenameVisitor : public CPageVisitor
{
public:
    CRenameVisitor();
    ~CRenameVisitor() override;
    bool Visit(CDocPage* page) override;
    QString m_strOldName;
    QString m_strNewName;
    int m_nKind = 0;
};

// Looks for a page that refers to a name.
class CFindReferenceVisitor : public CPageVisitor
{
public:
    bool Visit(CDocPage* page) override;
    QString m_strName;
    bool m_bFound = false;
};
