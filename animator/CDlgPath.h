#pragma once

#include "animation/CEffectPath.h"
#include "animation/CPathDialogLink.h"

#include <QDialog>

#include <memory>

class CAnimObject;
class CAnimPath;
class CDocAnimator;
class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

// The modeless Path dialog: the name, frames and ellipse direction of the
// path effect being drawn or edited on the stage. While it is open the
// document edits the path in its path list; OK turns the whole edit into one
// task of the main list, Cancel into nothing. The document owns it (one per
// document) and hides it at the end of every path edit.
class CDlgPath : public QDialog, public CPathDialogLink
{
public:
    CDlgPath(CDocAnimator& document, QWidget* mainWindow);
    ~CDlgPath() override;

    // The factory the program installs in the document.
    static CPathDialogLink* Create(CDocAnimator& document);
    // The document's dialog, made on first use; null without a factory.
    static CDlgPath* Of(CDocAnimator& document);

    // Insert Freehand, Ellipse or Polyline: the dialog takes the new
    // effect's kind, name and range and starts the kind's drawing tool.
    void StartNewPath(CAnimObject& owner, std::unique_ptr<CEffectPath> effect) override;
    // An existing path effect, its path already on the stage, is edited.
    void ShowPathEffect(CAnimObject& owner, CEffectPath& effect, const QString& name, bool reverse, int first,
                        int last, bool smooth) override;
    // The effect changed by Undo or Redo during the edit: the stage path follows it.
    void EffectChanged(CAnimObject* object, CEffect* effect);
    // A path effect to edit for the object: a new edit, or the one under way following it.
    void BeginEffectEdit(CAnimObject* object, CEffect* effect);
    void Close() override;

    // Turns the path object into the working effect; `create` adds it to
    // the object, `record` enters the change in the path list.
    void ApplyPath(bool record, bool create);
    // The followed object was dropped somewhere round the ellipse.
    void OnEllipseDragEnd();
    bool IsDrawingPolyline() const;
    bool IsEditing() const;
    CAnimObject* GetFollowedObject() const;
    const CEffectPath& GetWorkingEffect() const { return m_working; }

    void OnOK();
    void OnCancel();
    void OnReverse();
    void OnDirection();

    QLineEdit* nameEdit() const { return m_nameEdit; }
    QSpinBox* firstEdit() const { return m_firstEdit; }
    QSpinBox* lastEdit() const { return m_lastEdit; }
    QRadioButton* clockwiseRadio() const { return m_clockwise; }
    QRadioButton* counterRadio() const { return m_counter; }
    QPushButton* reverseButton() const { return m_reverse; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QGroupBox* directionGroup() const { return m_directionGroup; }

    QString m_name;
    int m_first = 0;
    int m_last = 0;
    int m_direction = 0; // 0 clockwise, 1 counter-clockwise
    int m_smooth = 0;

protected:
    void reject() override { OnCancel(); }
    void accept() override { OnOK(); }
    void hideEvent(QHideEvent* e) override;

private:
    void SetTargetObject(CAnimObject* object);
    void Begin(int kind);
    void SetEllipseLayout(bool ellipse, bool reset);
    void UpdateData(bool save);
    bool ValidateName(bool force);
    bool CheckFrames(bool force);
    void FinishPathEdit(bool ok);
    void LeavePathEdit();
    void ClearFields();
    // An effect from the fields and the path object.
    void BuildEffect(CEffectPath& effect, bool newAngle) const;
    CAnimPath* Path() const;
    void SelectField(QWidget* field);

    CDocAnimator& m_doc;
    QLineEdit* m_nameEdit;
    QSpinBox* m_firstEdit;
    QSpinBox* m_lastEdit;
    QRadioButton* m_clockwise;
    QRadioButton* m_counter;
    QCheckBox* m_smoothBox;
    QPushButton* m_reverse;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    QGroupBox* m_directionGroup;
    CEffectPath m_working;
    CEffectPath m_initial;
    bool m_expanded = true;
    bool m_initialized = false;
    bool m_drawingNew = false;
    bool m_effectCreated = false;
    bool m_closing = false;
    bool m_applying = false;
    // The followed object is found again by id: it may be deleted meanwhile.
    int m_followedId = -1;
    int m_kind = -1;
    int m_lastFirst = 0;
    int m_lastLast = 0;
    QString m_lastName;
};
