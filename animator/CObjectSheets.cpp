/*
 * Builds the property sheet that suits an object's class, runs it modally and reports whether the
 * user accepted it. RunSheet gets the sheet from MakeSheet, which picks a type by class id; that
 * type's constructor adds the pages. The pages hold the values and the document by reference, so
 * both must outlive the sheet, and edits reach the caller through those values.
 */
#include "animator/CObjectSheets.h"

#include "animation/CAnimObject.h"
#include "animation/CDocAnimator.h"
#include "animator/AnimatorModal.h"
#include "animator/CObjectPages.h"
#include "animator/CPpgObjectEvents.h"
#include "animator/EditingIds.h"
#include "platform/StringTable.h"

CPshObjectProperties::CPshObjectProperties(int captionId, QWidget* parent, int startPage)
    : PropertySheet(StringTable::text(captionId), parent, startPage)
{
    // OK and Cancel only, and no close box.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
}

CPshTextProperties::CPshTextProperties(CObjectSheetValues& values, CDocAnimator& document, QWidget* parent)
    : CPshObjectProperties(IDS_CAPTION_TEXT, parent, values.startPage)
{
    AddPage(new CPpgTextProperties(values, document));
    AddPage(new CPpgObjectEvents(values, document));
}

CPshImageProperties::CPshImageProperties(CObjectSheetValues& values, CDocAnimator& document, QWidget* parent)
    : CPshObjectProperties(IDS_CAPTION_GRAPHIC, parent, values.startPage)
{
    AddPage(new CPpgImageProperties(values, document));
    AddPage(new CPpgObjectEvents(values, document));
}

CPshImageStripProperties::CPshImageStripProperties(CObjectSheetValues& values, CDocAnimator& document, QWidget* parent)
    : CPshObjectProperties(IDS_CAPTION_IMAGESTRIP, parent, values.startPage)
{
    AddPage(new CPpgImageStripProperties(values, document));
    AddPage(new CPpgObjectEvents(values, document));
}

// With a single page the start index is fixed at 0 and values.startPage is ignored; a 1, valid for
// a sheet with an Events page, would match no page here.
CPshAudioProperties::CPshAudioProperties(CObjectSheetValues& values, CDocAnimator& document, QWidget* parent)
    : CPshObjectProperties(IDS_CAPTION_AUDIO, parent, 0)
{
    AddPage(new CPpgAudioProperties(values, document));
}

CPshStageProperties::CPshStageProperties(CObjectSheetValues& values, CDocAnimator& document, QWidget* parent)
    : CPshObjectProperties(IDS_CAPTION_STAGE, parent, values.startPage)
{
    AddPage(new CPpgStageProperties(values, document));
    AddPage(new CPpgObjectEvents(values, document));
    AddPage(new CPpgAnimationProperties(values, document));
}

std::unique_ptr<PropertySheet> CAnimatorSheetRunner::MakeSheet(CAnimObject& object, CObjectSheetValues& values,
                                                               QWidget* parent)
{
    // The pages take the document by reference, so an object without one gets no sheet at all.
    CDocAnimator* document = object.GetDocument();
    if (!document)
        return nullptr;
    std::unique_ptr<PropertySheet> sheet;
    switch (object.GetClassId()) {
    case CAnimObject::ClassStage:
        sheet = std::make_unique<CPshStageProperties>(values, *document, parent);
        break;
    case CAnimObject::ClassText:
        sheet = std::make_unique<CPshTextProperties>(values, *document, parent);
        break;
    case CAnimObject::ClassGraphic:
        sheet = std::make_unique<CPshImageProperties>(values, *document, parent);
        break;
    case CAnimObject::ClassImageStrip:
        sheet = std::make_unique<CPshImageStripProperties>(values, *document, parent);
        break;
    case CAnimObject::ClassAudio:
        sheet = std::make_unique<CPshAudioProperties>(values, *document, parent);
        break;
    default:
        return nullptr;
    }
    // This has to follow construction, because the pages are added in the constructors chosen
    // above. An unknown class has already returned null.
    sheet->InitPages();
    return sheet;
}

bool CAnimatorSheetRunner::RunSheet(CAnimObject& object, CObjectSheetValues& values)
{
    // A null sheet short-circuits to false, so the caller sees the same result as for a cancelled
    // dialog. The sheet is destroyed on return; only `values` carries anything out.
    std::unique_ptr<PropertySheet> sheet = MakeSheet(object, values, m_parent);
    return sheet && AnimatorModal::run(*sheet) == QDialog::Accepted;
}
