#pragma once

#include <QDialog>
#include <QImage>
#include <QList>
#include <QWidget>

class KesWizardSheet;
class QLabel;
class QPushButton;
class QStackedWidget;

// One page of a KesWizardSheet. Each page has a dialog id, by which the
// navigation handlers name the page to go to, a caption the sheet shows while
// the page is active, and a picture beside its controls.
class KesWizardPage : public QWidget
{
public:
    KesWizardPage(int dialogId, const QString& caption, QWidget* parent = nullptr);

    int dialogId() const { return m_dialogId; }
    QString caption() const { return m_caption; }
    KesWizardSheet* sheet() const { return m_sheet; }
    void SetPicture(const QImage& picture) { m_picture = picture; }
    const QImage& picture() const { return m_picture; }

    // Runs once, before the page is first shown.
    virtual void OnInitDialog() {}
    // The page becomes the active one (it sets the sheet's buttons here).
    virtual bool OnSetActive() { return true; }
    // The page is left; false keeps it.
    virtual bool OnKillActive() { return true; }
    // Where Next and Back go: 0 the page after (or the one before, for
    // Back), -1 stay, otherwise the dialog id of the page to show.
    virtual int OnWizardNext() { return 0; }
    virtual int OnWizardBack() { return 0; }
    // Finish: false keeps the sheet open.
    virtual bool OnWizardFinish() { return OnKillActive(); }

private:
    friend class KesWizardSheet;
    int m_dialogId;
    QString m_caption;
    KesWizardSheet* m_sheet = nullptr;
    QImage m_picture;
    bool m_initialised = false;
};

// A modal sheet that shows its pages one at a time with Back, Next or
// Finish, and Cancel. Finish ends the dialog with ID_WIZFINISH. Back returns
// along the way the user came, unless a page names another.
class KesWizardSheet : public QDialog
{
public:
    enum Buttons { PSWIZB_BACK = 1, PSWIZB_NEXT = 2, PSWIZB_FINISH = 4, PSWIZB_DISABLEDFINISH = 8 };
    static constexpr int ID_WIZFINISH = 12325;

    explicit KesWizardSheet(const QString& caption, QWidget* parent = nullptr);

    // Pages are owned by the sheet once added.
    void AddPage(KesWizardPage* page);
    int GetPageCount() const { return int(m_pages.size()); }
    KesWizardPage* GetPage(int index) const { return m_pages.value(index); }
    KesWizardPage* GetActivePage() const { return m_pages.value(m_active); }
    int GetActiveIndex() const { return m_active; }
    int indexOfDialogId(int dialogId) const;
    // Shows the page (its OnInitDialog the first time, then OnSetActive).
    void SetActivePage(int index);
    void SetWizardButtons(int buttons);
    int wizardButtons() const { return m_buttons; }

    // The buttons as the user presses them.
    void PressBack();
    void PressNext();
    void PressFinish();
    QPushButton* backButton() const { return m_back; }
    QPushButton* nextButton() const { return m_next; }
    QPushButton* finishButton() const { return m_finish; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* pictureLabel() const { return m_pictureLabel; }

    void showEvent(QShowEvent* e) override;

private:
    void go(int target, bool forward);

    QList<KesWizardPage*> m_pages;
    QList<int> m_history;
    QStackedWidget* m_stack;
    QLabel* m_pictureLabel;
    QPushButton* m_back;
    QPushButton* m_next;
    QPushButton* m_finish;
    QPushButton* m_cancel;
    QString m_caption;
    int m_active = -1;
    int m_buttons = PSWIZB_BACK | PSWIZB_NEXT;
};
