#pragma once

#include <QDialog>
#include <QString>

class CAnimationTimeline;
class CDocAnimator;
class CEffect;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QRadioButton;
class UpDownEdit;

// The base of the five effect dialogs: the name and the frame range of one
// effect of an object, checked in a fixed order on OK (the fields, the name,
// the range, then what the kind adds), each refusal leaving the dialog open
// with the focus on the field at fault.
class CDlgEffect : public QDialog
{
public:
    CDlgEffect(CAnimationTimeline& timeline, CEffect& effect, bool isNew, const QString& caption, QWidget* parent);

    // Takes the name, range and the kind's values from `values`, and on OK
    // gives them back.
    virtual void LoadFrom(const CEffect& values);
    virtual void StoreInto(CEffect& values) const;
    // Sets the spin ranges and shows the fields.
    void OnInitDialog();
    void accept() override;

    QLineEdit* nameEdit() const { return m_nameEdit; }
    QLineEdit* firstEdit() const;
    QLineEdit* lastEdit() const;
    QString m_name;
    int m_first = 0;
    int m_last = 0;

protected:
    // Moves the fields into the controls (false) or back (true), refusing
    // what does not read.
    virtual bool DoDataExchange(bool save);
    // A check of the kind made before the name is looked at.
    virtual bool CheckBeforeName() { return true; }
    // The smoothness edit of the kinds that have one, else null.
    virtual QLineEdit* smoothnessEdit() const { return nullptr; }
    virtual int smoothness() const { return 1; }
    QLineEdit* addIntEdit(const QString& label, const char* name, int min, int max);
    static void selectField(QLineEdit* edit);

    CAnimationTimeline& m_timeline;
    CEffect& m_effect;
    bool m_new;
    QFormLayout* m_form;

private:
    bool checkSmoothness();
    QLineEdit* m_nameEdit;
    UpDownEdit* m_firstSpin;
    UpDownEdit* m_lastSpin;
};

class CDlgEffectFade : public CDlgEffect
{
public:
    CDlgEffectFade(CAnimationTimeline& timeline, CEffect& effect, bool isNew, QWidget* parent = nullptr);
    void LoadFrom(const CEffect& values) override;
    void StoreInto(CEffect& values) const override;
    int m_direction = 0; // 0 in, 1 out
    int m_smoothness = 1;

protected:
    bool DoDataExchange(bool save) override;
    QLineEdit* smoothnessEdit() const override { return m_smoothEdit; }
    int smoothness() const override { return m_smoothness; }

private:
    QRadioButton* m_in;
    QRadioButton* m_out;
    QLineEdit* m_smoothEdit;
};

class CDlgEffectLayerChange : public CDlgEffect
{
public:
    CDlgEffectLayerChange(CAnimationTimeline& timeline, CEffect& effect, bool isNew, CDocAnimator& document,
                          QWidget* parent = nullptr);
    void LoadFrom(const CEffect& values) override;
    void StoreInto(CEffect& values) const override;
    // Whether an object other than the owner and not an audio object has the
    // name, in any letter case; `listed` gets that object's own spelling.
    bool IsInsertTargetListed(const QString& name, QString* listed = nullptr) const;
    QComboBox* targetBox() const { return m_target; }
    QString m_insertAbove;

protected:
    bool DoDataExchange(bool save) override;
    bool CheckBeforeName() override;

private:
    CDocAnimator& m_document;
    QComboBox* m_target;
};

// The effects that take a value from one end to the other with a
// smoothness: a starting and an ending value within one range.
class CDlgEffectSpan : public CDlgEffect
{
public:
    int m_from = 0;
    int m_to = 0;
    int m_smoothness = 1;

protected:
    struct Span {
        QString fromLabel;
        const char* fromName;
        QString toLabel;
        const char* toName;
        int low;
        int high;
    };
    CDlgEffectSpan(CAnimationTimeline& timeline, CEffect& effect, bool isNew, const QString& caption, const Span& span,
                   QWidget* parent);
    bool DoDataExchange(bool save) override;
    QLineEdit* smoothnessEdit() const override { return m_smoothEdit; }
    int smoothness() const override { return m_smoothness; }

private:
    QLineEdit* m_fromEdit;
    QLineEdit* m_toEdit;
    QLineEdit* m_smoothEdit;
    int m_low;
    int m_high;
};

class CDlgEffectRotate : public CDlgEffectSpan
{
public:
    CDlgEffectRotate(CAnimationTimeline& timeline, CEffect& effect, bool isNew, QWidget* parent = nullptr);
    void LoadFrom(const CEffect& values) override;
    void StoreInto(CEffect& values) const override;
};

class CDlgEffectHide : public CDlgEffect
{
public:
    CDlgEffectHide(CAnimationTimeline& timeline, CEffect& effect, bool isNew, QWidget* parent = nullptr);
};

class CDlgEffectZoom : public CDlgEffectSpan
{
public:
    CDlgEffectZoom(CAnimationTimeline& timeline, CEffect& effect, bool isNew, QWidget* parent = nullptr);
    void LoadFrom(const CEffect& values) override;
    void StoreInto(CEffect& values) const override;
};
