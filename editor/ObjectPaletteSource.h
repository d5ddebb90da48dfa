#pragma once

#include <QImage>
#include <QList>
#include <QString>

class QWidget;

// One control class as the object palette shows it.
struct PaletteClass {
    QString clsid;       // the class identifier in registry text form
    QString name;        // the short name, shown as the button's tip
    QString description; // shown in the status bar while the button is pointed at
    QImage image;        // the 16 x 15 toolbox picture; null when the class has none
};

// The control classes a palette offers, in order: the object manager of the
// open project or the main frame's default controls. Button i of the palette
// after the selection tool is class i, command 50000 + i.
class ObjectPaletteSource
{
public:
    virtual ~ObjectPaletteSource() = default;
    virtual int classCount() const = 0;
    // The class at a zero-based position; null name and clsid when out of range.
    virtual PaletteClass classAt(int index) const = 0;
    // Lets the user choose the classes; true when the choice was accepted.
    virtual bool ChooseControls(QWidget* parent) = 0;
};

// A plain list of classes: the frame's default controls until the control
// container provides them, and the stand-in tests use.
class PaletteClassList : public ObjectPaletteSource
{
public:
    QList<PaletteClass> classes;
    int chooseCalls = 0;
    bool chooseResult = false;

    int classCount() const override { return int(classes.size()); }
    PaletteClass classAt(int index) const override { return classes.value(index); }
    bool ChooseControls(QWidget*) override
    {
        ++chooseCalls;
        return chooseResult;
    }
};
