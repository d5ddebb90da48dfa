#pragma once

#include <QAbstractButton>
#include <QDialog>
#include <QImage>

// A button drawn from pictures: up, down, focus and disabled faces. Only the
// up face is needed; a missing face falls back to the up one.
class CImageButton : public QAbstractButton
{
public:
    // `resource` names the faces (resource + U, D, F, X); `text` is the button's name for the user.
    CImageButton(const QString& resource, const QString& text, QWidget* parent = nullptr);

    // Faces by resource name; down, focus and disabled may be empty. False
    // when the up face or any named optional face cannot be decoded.
    bool LoadImages(const QString& up, const QString& down = QString(), const QString& focus = QString(),
                    const QString& disabled = QString());
    // Decodes a picture resource of the program into `image`.
    static bool LoadImage(const QString& name, QImage& image);
    void SizeToContent();
    // The face the button shows in its present state.
    const QImage& CurrentFace() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QImage m_up, m_down, m_focus, m_disabled;
};

// What to do when the animator starts without a file: a picture with three
// picture buttons on its left, New (1033), Open (1034) and Cancel (IDCANCEL).
class CDlgStartup : public QDialog
{
public:
    enum Result { New = 1033, Open = 1034, Cancel = 2 };
    static constexpr int kClientWidth = 400;
    static constexpr int kClientHeight = 300;

    explicit CDlgStartup(QWidget* parent = nullptr);
    void OnInitDialog();
    void reject() override;

    CImageButton* newButton() const { return m_new; }
    CImageButton* openButton() const { return m_open; }
    CImageButton* cancelButton() const { return m_cancel; }
    bool hasPicture() const { return !m_picture.isNull(); }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    void finish(int result);
    CImageButton* m_cancel;
    CImageButton* m_new;
    CImageButton* m_open;
    QImage m_picture;
};
