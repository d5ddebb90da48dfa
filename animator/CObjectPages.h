#pragma once

#include "platform/gdi/GdiTypes.h"
#include "platform/gdi/KesFont.h"
#include "platform/ui/PropertySheet.h"

#include <QDialog>

class CDocAnimator;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
struct CObjectSheetValues;

// A colour typed as "red, green, blue": three whole numbers 0..255. False
// for anything else, so a mistyped colour is never taken as black.
bool ParseColorText(const QString& text, COLORREF& colour);

// What the property pages share: the sheet's values, the document, and the
// checks and buttons several pages have. Fields are read and checked in
// UpdateData(true); a refusal tells the user, selects the field and stays.
class CObjectPage : public PropertyPage
{
public:
    CObjectPage(const QString& title, CObjectSheetValues& values, CDocAnimator& document, QWidget* parent = nullptr);

protected:
    QLineEdit* addIntEdit(const QString& label, const char* name, int min, int max);
    QLineEdit* addLineEdit(const QString& label, const char* name);
    // The name and the two frame boxes of an object page.
    void addNameAndFrames();
    // The file box with its "..." button; `kind` is the media importer's.
    void addFileBox(int kind, bool animatedPictures);
    // A colour box with its "..." button that starts the colour dialog at the colour typed.
    QLineEdit* addColorBox(const QString& label, const char* name);
    bool exchangeNameAndFrames(bool save);
    bool checkNameAndFrames();
    // Takes the file box: a new name is imported, an empty box removes the
    // file, the present name (in any case) is kept as typed.
    bool takeFileBox();
    // Imports the typed file, or the one the user chooses, and notes a copy
    // the sheet made.
    bool importFile(QString& path);
    bool importChosen(QString& path);
    bool readColor(QLineEdit* edit, COLORREF& colour);
    static void selectField(QLineEdit* edit);
    virtual void fileChosen() {}

    CObjectSheetValues& m_values;
    CDocAnimator& m_document;
    class QFormLayout* m_form;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_first = nullptr;
    QLineEdit* m_last = nullptr;
    QLineEdit* m_file = nullptr;
    int m_fileKind = 0;
    bool m_animatedPictures = false;
};

// "Face, 12 pt[, Bold][, Italic][, Underline]": how the text page shows a font.
QString FontDisplayText(const KesLogFont& font);

// The text object's font dialog: one of the fonts a text may use (strings
// 10000 to 10004), its size and style, and the text colour.
class CDlgTextFont : public QDialog
{
public:
    CDlgTextFont(const KesLogFont& font, COLORREF textColor, QWidget* parent = nullptr);
    void accept() override;
    KesLogFont font;
    COLORREF textColor;

private:
    QComboBox* m_face;
    QLineEdit* m_size;
    QCheckBox* m_bold;
    QCheckBox* m_italic;
    QCheckBox* m_underline;
    QLineEdit* m_color;
};

class CPpgTextProperties : public CObjectPage
{
public:
    CPpgTextProperties(CObjectSheetValues& values, CDocAnimator& document, QWidget* parent = nullptr);
    bool UpdateData(bool save) override;

private:
    void chooseFont();
    QCheckBox* m_transparent;
    QLineEdit* m_text;
    QLineEdit* m_fillColor;
    QLineEdit* m_textColor;
    QLineEdit* m_font;
};

class CPpgImageProperties : public CObjectPage
{
public:
    CPpgImageProperties(CObjectSheetValues& values, CDocAnimator& document, QWidget* parent = nullptr);
    bool UpdateData(bool save) override;

private:
    QRadioButton* m_sizeToGraphic;
    QRadioButton* m_tile;
};

class CPpgImageStripProperties : public CObjectPage
{
public:
    CPpgImageStripProperties(CObjectSheetValues& values, CDocAnimator& document, QWidget* parent = nullptr);
    bool UpdateData(bool save) override;

protected:
    void fileChosen() override;

private:
    bool exchangeLayout(bool save);
    QLineEdit* m_cells;
    QLineEdit* m_columns;
    QLineEdit* m_rows;
    QLineEdit* m_speed;
    QRadioButton* m_forward;
    QRadioButton* m_backward;
};

class CPpgAudioProperties : public CObjectPage
{
public:
    CPpgAudioProperties(CObjectSheetValues& values, CDocAnimator& document, QWidget* parent = nullptr);
    bool UpdateData(bool save) override;
    void OnInitDialog() override;
    // "Frames = f Seconds = s.t" for a clip of `tenths`, "Not Loaded" for none.
    static QString SizeText(int tenths, int framesPerSecond);

protected:
    void fileChosen() override;

private:
    int loadLength() const;
    QLabel* m_size;
};

class CPpgStageProperties : public CObjectPage
{
public:
    CPpgStageProperties(CObjectSheetValues& values, CDocAnimator& document, QWidget* parent = nullptr);
    bool UpdateData(bool save) override;

private:
    QLineEdit* m_width;
    QLineEdit* m_height;
    QComboBox* m_style;
    QLineEdit* m_color;
};

class CPpgAnimationProperties : public CObjectPage
{
public:
    CPpgAnimationProperties(CObjectSheetValues& values, CDocAnimator& document, QWidget* parent = nullptr);
    bool UpdateData(bool save) override;
    bool OnKillActive() override;
    void showTotalTime();

private:
    QLineEdit* m_frameCount;
    QLineEdit* m_frameRate;
    QLabel* m_totalTime;
    QCheckBox* m_loop;
    QCheckBox* m_autoPlay;
    QLineEdit* m_appletColor;
    QLineEdit* m_appletText;
    QLineEdit* m_appletTextColor;
};
