#pragma once

#include <QRect>
#include <QString>

// What the animator link needs of an animation object on a page: its name,
// its "Filename" property and its rectangle. The page objects implement it.
class LinkedAnimationObject
{
public:
    virtual ~LinkedAnimationObject() = default;
    virtual QString Name() const = 0;
    // The "Filename" property's current text.
    virtual QString FileName() const = 0;
    // Sets "Filename" as the Object Editor's property setter does: the change
    // is recorded, the views refresh and the page is marked modified.
    virtual void SetFileName(const QString& fileName) = 0;
    // Selects the property's row on the Object Editor's Properties page.
    virtual void ShowPropertyRow(const QString& property) = 0;
    virtual QRect Rect() const = 0;
    virtual void SetRect(const QRect& rect) = 0;
};

// Finds animation objects for the link: on the open pages of the open project,
// in page and object order, the first animation object whose name equals the
// given one without regard to case.
class LinkedAnimationObjects
{
public:
    virtual ~LinkedAnimationObjects() = default;
    // The open project's file, empty without one.
    virtual QString ProjectPath() const = 0;
    virtual LinkedAnimationObject* FindAnimationObject(const QString& name) = 0;
};
