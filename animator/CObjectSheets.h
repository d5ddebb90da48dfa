#pragma once

#include "animation/CObjectSheet.h"
#include "platform/ui/PropertySheet.h"

class CDocAnimator;

// The property sheets of the object classes: the object's own page, the
// Events page for all but audio, and for the stage the Animation page.
class CPshObjectProperties : public PropertySheet
{
public:
    CPshObjectProperties(int captionId, QWidget* parent, int startPage);
};

class CPshTextProperties : public CPshObjectProperties
{
public:
    CPshTextProperties(CObjectSheetValues& values, CDocAnimator& document, QWidget* parent = nullptr);
};

class CPshImageProperties : public CPshObjectProperties
{
public:
    CPshImageProperties(CObjectSheetValues& values, CDocAnimator& document, QWidget* parent = nullptr);
};

class CPshImageStripProperties : public CPshObjectProperties
{
public:
    CPshImageStripProperties(CObjectSheetValues& values, CDocAnimator& document, QWidget* parent = nullptr);
};

class CPshAudioProperties : public CPshObjectProperties
{
public:
    CPshAudioProperties(CObjectSheetValues& values, CDocAnimator& document, QWidget* parent = nullptr);
};

class CPshStageProperties : public CPshObjectProperties
{
public:
    CPshStageProperties(CObjectSheetValues& values, CDocAnimator& document, QWidget* parent = nullptr);
};

// Runs the sheet of an object's class for the model; the animator installs
// one at start-up.
class CAnimatorSheetRunner : public CObjectSheetRunner
{
public:
    void SetParent(QWidget* parent) { m_parent = parent; }
    bool RunSheet(CAnimObject& object, CObjectSheetValues& values) override;
    // The sheet of the object's class, filled from `values`.
    static std::unique_ptr<PropertySheet> MakeSheet(CAnimObject& object, CObjectSheetValues& values, QWidget* parent);

private:
    QWidget* m_parent = nullptr;
};
