/*
 * Builds the property pages for text, pictures, image strips, sounds, the stage and the whole
 * animation, and moves their settings between edit boxes and one shared CObjectSheetValues.
 * UpdateData(false) fills the boxes from the values; UpdateData(true) checks the boxes and stores
 * them, returning false with the offending box usually focused. The common base supplies the name,
 * frame, file and colour rows, and a page may use an exchange helper only after adding the
 * matching rows. The document supplies limits, name checks and the media importer, while edits to
 * object properties stay in the shared values. Files copied in along the way are listed there too.
 */
#include "animator/CObjectPages.h"

#include "animation/CAnimObject.h"
#include "animation/CAnimStage.h"
#include "animation/CAudioClip.h"
#include "animation/CDocAnimator.h"
#include "animation/CMediaImporter.h"
#include "animation/CObjectSheet.h"
#include "animator/AnimatorModal.h"
#include "animator/EditingIds.h"
#include "platform/KesString.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"
#include "platform/gdi/ColorText.h"
#include "platform/gdi/KesFont.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// Reads "r,g,b" with optional blanks around each number, so "255, 0,128" passes while "1,2" and
// "256,0,0" fail. The colour is written only after all three parts pass; callers that ignore the
// result rely on this to keep their starting colour.
bool ParseColorText(const QString& text, COLORREF& colour)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 3)
        return false;
    int c[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        c[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || c[i] < 0 || c[i] > 255)
            return false;
    }
    colour = RGB(c[0], c[1], c[2]);
    return true;
}

namespace {
QString fileNamePart(const QString& path) { return KesString(path).GetFileName(); }

QPushButton* browseButton(QWidget* parent, const char* name, const QString& spoken)
{
    auto* b = new QPushButton(QStringLiteral("..."), parent);
    // The dots say nothing to a screen reader; the name says what the button does.
    b->setAccessibleName(spoken);
    b->setToolTip(spoken);
    b->setObjectName(QString::fromLatin1(name));
    b->setFixedWidth(28);
    return b;
}

// The edit and button are created on the page and move under this wrapper when added to its
// layout. Without margins the pair lines up with the single boxes in the other form rows.
QWidget* row(QWidget* parent, QWidget* edit, QWidget* button)
{
    auto* w = new QWidget(parent);
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(edit);
    l->addWidget(button);
    return w;
}
}

// The values are held by reference, so they must outlive the page, and a change made by one page
// is seen by the others that share them.
CObjectPage::CObjectPage(const QString& title, CObjectSheetValues& values, CDocAnimator& document, QWidget* parent)
    : PropertyPage(title, parent), m_values(values), m_document(document), m_form(new QFormLayout(this))
{
}

QLineEdit* CObjectPage::addIntEdit(const QString& label, const char* name, int min, int max)
{
    auto* spin = new UpDownEdit(this);
    spin->setRange(min, max);
    spin->edit()->setObjectName(QString::fromLatin1(name));
    m_form->addRow(label, spin);
    return spin->edit();
}

QLineEdit* CObjectPage::addLineEdit(const QString& label, const char* name)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    m_form->addRow(label, e);
    return e;
}

void CObjectPage::addNameAndFrames()
{
    m_name = addLineEdit(QStringLiteral("Object &Name:"), "name");
    // The spin range is fixed when the page is built. It guides the arrows; the check on leaving
    // the page goes back to the timeline for the limit.
    const int frames = m_document.GetTimeline().GetFrameCount();
    m_first = addIntEdit(QStringLiteral("&First Frame:"), "first", 1, frames);
    m_last = addIntEdit(QStringLiteral("&Last Frame:"), "last", 1, frames);
}

void CObjectPage::addFileBox(int kind, bool animatedPictures)
{
    m_fileKind = kind;
    m_animatedPictures = animatedPictures;
    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("file"));
    m_file->setMaxLength(259);
    QPushButton* browse = browseButton(this, "browse", QStringLiteral("Choose the file"));
    m_form->addRow(QStringLiteral("F&ilename:"), row(this, m_file, browse));
    // The full path goes into the values while the box shows just the file name. The path must be
    // stored before fileChosen runs, because the audio page's version opens m_values.file to
    // measure it.
    connect(browse, &QPushButton::clicked, this, [this] {
        QString path;
        if (!importChosen(path))
            return;
        m_values.file = path;
        m_file->setText(fileNamePart(path));
        fileChosen();
    });
}

QLineEdit* CObjectPage::addColorBox(const QString& label, const char* name)
{
    auto* e = new QLineEdit(this);
    e->setObjectName(QString::fromLatin1(name));
    // The joined name is a temporary that lives until this statement ends, which is long enough
    // because browseButton copies it into a QString.
    QPushButton* button = browseButton(this, (QByteArray(name) + "Button").constData(), QStringLiteral("Choose the colour"));
    m_form->addRow(label, row(this, e, button));
    connect(button, &QPushButton::clicked, this, [this, e] {
        COLORREF start = 0;
        // Text that cannot be read leaves start at 0, so the colour dialog then opens on black.
        ParseColorText(e->text(), start);
        QColorDialog dialog(QColor(GetRValue(start), GetGValue(start), GetBValue(start)), this);
        if (AnimatorModal::run(dialog) != QDialog::Accepted)
            return;
        const QColor c = dialog.currentColor();
        e->setText(ColorToText(RGB(c.red(), c.green(), c.blue())));
    });
    return e;
}

void CObjectPage::selectField(QLineEdit* edit)
{
    edit->selectAll();
    edit->setFocus();
}

bool CObjectPage::exchangeNameAndFrames(bool save)
{
    if (save)
        m_values.name = m_name->text();
    else
        m_name->setText(m_values.name);
    // The full int range lets a frame number beyond the timeline through, so that
    // checkNameAndFrames can offer to correct it instead of the box refusing it outright. The &&
    // stops at the first box that fails.
    return ExchangeInt(m_first, m_values.first, save, INT_MIN, INT_MAX)
        && ExchangeInt(m_last, m_values.last, save, INT_MIN, INT_MAX);
}

// Works on m_values, so exchangeNameAndFrames(true) has to run first. A nonzero result from
// CheckObjectName means the name is refused, and the name box gets the focus.
bool CObjectPage::checkNameAndFrames()
{
    if (m_document.CheckObjectName(m_values.name, m_document.GetCurrentObject(), true) != 0) {
        selectField(m_name);
        return false;
    }
    // Clamping is done on copies, so the stored frames change only if the user says yes. The
    // corrected numbers are then written back to the boxes as well; after a no, the boxes keep
    // what was typed.
    int first = m_values.first, last = m_values.last;
    if (!m_document.GetTimeline().ClampToFrameCount(first, last)) {
        if (Messages::box(IDS_FRAMES_OUT_OF_RANGE, MB_YESNO | MB_ICONQUESTION) != IDYES) {
            selectField(m_first);
            return false;
        }
        m_values.first = first;
        m_values.last = last;
        // The 0, 0 range is a placeholder, since this direction shows a value and reads nothing.
        ExchangeInt(m_first, m_values.first, false, 0, 0);
        ExchangeInt(m_last, m_values.last, false, 0, 0);
    }
    return true;
}

namespace {
// The files of the folder a kind is imported into, to tell a copy the
// sheet makes from a file that was there before.
QStringList folderFiles(const QString& folder, int kind)
{
    return QDir(KesString(folder).AppendDir(CMediaImporter::SubFolder(kind))).entryList(QDir::Files);
}
}

// Takes a listing of the import folder before the importer runs. A resulting file name missing
// from that listing is a copy made by this sheet and goes into importedFiles; a file that was
// already there is not listed. The order matters, because a listing taken afterwards would contain
// the new copy.
bool CObjectPage::importChosen(QString& path)
{
    CMediaImporter& importer = m_document.GetMediaImporter();
    const QStringList before = folderFiles(importer.GetFolder(), m_fileKind);
    if (!importer.ChooseFile(this, m_fileKind, path, m_animatedPictures))
        return false;
    if (!before.contains(QFileInfo(path).fileName()))
        m_values.importedFiles << path;
    return true;
}

// The counterpart of importChosen for a typed name: path goes in as typed and comes back as the
// importer leaves it, with the same before-and-after record of new copies.
bool CObjectPage::importFile(QString& path)
{
    CMediaImporter& importer = m_document.GetMediaImporter();
    const QStringList before = folderFiles(importer.GetFolder(), m_fileKind);
    if (!importer.ImportFile(m_fileKind, path, m_animatedPictures))
        return false;
    if (!before.contains(QFileInfo(path).fileName()))
        m_values.importedFiles << path;
    return true;
}

bool CObjectPage::takeFileBox()
{
    const QString typed = m_file->text();
    // The box shows a bare file name, so it is compared with that part of the stored path,
    // ignoring case. With "media/Cat.gif" stored, "cat.gif" imports nothing, while "dog.gif" does.
    if (!typed.isEmpty() && typed.compare(fileNamePart(m_values.file), Qt::CaseInsensitive) != 0) {
        QString path = typed;
        if (!importFile(path)) {
            Messages::box(IDS_COULD_NOT_OPEN_FILE, MB_OK | MB_ICONEXCLAMATION);
            selectField(m_file);
            return false;
        }
        m_values.file = path;
        return true;
    }
    m_values.file = typed;
    return true;
}

bool CObjectPage::readColor(QLineEdit* edit, COLORREF& colour)
{
    if (ParseColorText(edit->text(), colour))
        return true;
    Messages::box(IDS_COLOR_TEXT_INVALID, MB_OK | MB_ICONEXCLAMATION);
    selectField(edit);
    return false;
}

// --- Text ---

QString FontDisplayText(const KesLogFont& font)
{
    // Turns a pixel height at 96 dots per inch into points, rounded to the nearest and never below
    // 1. A height of -16 gives (16 * 72 + 48) / 96 = 12. The sign is dropped because a font height
    // may be given as negative.
    QString text = QStringLiteral("%1, %2 pt").arg(font.faceName).arg(std::max(1, (std::abs(font.height) * 72 + 48) / 96));
    if (font.weight >= 600)
        text += QStringLiteral(", Bold");
    if (font.italic)
        text += QStringLiteral(", Italic");
    if (font.underline)
        text += QStringLiteral(", Underline");
    return text;
}

CPpgTextProperties::CPpgTextProperties(CObjectSheetValues& values, CDocAnimator& document, QWidget* parent)
    : CObjectPage(QStringLiteral("Properties"), values, document, parent)
{
    addNameAndFrames();
    // One line: the object draws its text on one line, and the file keeps
    // one record per line.
    m_text = addLineEdit(QStringLiteral("T&ext:"), "text");
    m_transparent = new QCheckBox(QStringLiteral("T&ransparent Background"), this);
    m_transparent->setObjectName(QStringLiteral("transparent"));
    m_form->addRow(QString(), m_transparent);
    m_fillColor = addColorBox(QStringLiteral("Fill &Color:"), "fillColor");
    m_textColor = addColorBox(QStringLiteral("Te&xt Color:"), "textColor");
    m_font = new QLineEdit(this);
    m_font->setObjectName(QStringLiteral("font"));
    m_font->setReadOnly(true);
    QPushButton* fontButton = browseButton(this, "fontButton", QStringLiteral("Choose the font"));
    m_form->addRow(QStringLiteral("Fon&t"), row(this, m_font, fontButton));
    connect(fontButton, &QPushButton::clicked, this, &CPpgTextProperties::chooseFont);
}

// Works on its own copies of the font and colour, which the caller reads after acceptance.
CDlgTextFont::CDlgTextFont(const KesLogFont& start, COLORREF colour, QWidget* parent)
    : QDialog(parent), font(start), textColor(colour)
{
    setWindowTitle(QStringLiteral("Font"));
    auto* form = new QFormLayout(this);
    m_face = new QComboBox(this);
    m_face->setObjectName(QStringLiteral("fontFace"));
    for (int id = IDS_FONT_FIRST; id < IDS_FONT_FIRST + 5; ++id)
        m_face->addItem(StringTable::text(id));
    const int face = m_face->findText(font.faceName, Qt::MatchFixedString);
    // The match ignores case. A face outside the five offered falls back to the first entry, so
    // accepting the dialog then changes the face even if the user touched nothing.
    m_face->setCurrentIndex(face >= 0 ? face : 0);
    form->addRow(QStringLiteral("&Font:"), m_face);
    m_size = new QLineEdit(QString::number(std::max(1, (std::abs(font.height) * 72 + 48) / 96)), this);
    m_size->setObjectName(QStringLiteral("fontSize"));
    form->addRow(QStringLiteral("&Size:"), m_size);
    m_bold = new QCheckBox(QStringLiteral("&Bold"), this);
    m_bold->setObjectName(QStringLiteral("bold"));
    m_bold->setChecked(font.weight >= 600);
    m_italic = new QCheckBox(QStringLiteral("&Italic"), this);
    m_italic->setObjectName(QStringLiteral("italic"));
    m_italic->setChecked(font.italic);
    m_underline = new QCheckBox(QStringLiteral("&Underline"), this);
    m_underline->setObjectName(QStringLiteral("underline"));
    m_underline->setChecked(font.underline);
    for (QCheckBox* c : {m_bold, m_italic, m_underline})
        form->addRow(QString(), c);
    m_color = new QLineEdit(ColorToText(colour), this);
    m_color->setObjectName(QStringLiteral("fontColor"));
    form->addRow(QStringLiteral("&Color:"), m_color);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgTextFont::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgTextFont::reject);
}

// Size and colour are both checked before any member is written, so a refused entry leaves the
// dialog open with font and textColor as they were. The size must lie between 1 and 500 points.
void CDlgTextFont::accept()
{
    int points = 0;
    if (!PropertyPage::ExchangeInt(m_size, points, true, 1, 500))
        return;
    COLORREF colour = 0;
    if (!ParseColorText(m_color->text(), colour)) {
        Messages::box(IDS_COLOR_TEXT_INVALID, MB_OK | MB_ICONEXCLAMATION);
        m_color->selectAll();
        m_color->setFocus();
        return;
    }
    font.faceName = m_face->currentText();
    font.height = KesFont::HeightFromPoints(points);
    // The old width belonged to the old height, so it is not carried over to the new size.
    font.width = 0;
    // The box has two states, so other weights are folded into them: 600 and up shows as bold and
    // is stored as 700, anything lighter as 400.
    font.weight = m_bold->isChecked() ? 700 : 400;
    font.italic = m_italic->isChecked();
    font.underline = m_underline->isChecked();
    textColor = colour;
    QDialog::accept();
}

void CPpgTextProperties::chooseFont()
{
    KesLogFont font;
    // A stored font text that cannot be parsed starts the dialog from a default font.
    if (!KesFont::CStringToLogFont(m_values.fontText, font))
        font = KesLogFont();
    COLORREF colour = 0;
    ParseColorText(m_textColor->text(), colour);
    CDlgTextFont dialog(font, colour, this);
    if (AnimatorModal::run(dialog) != QDialog::Accepted)
        return;
    // The font is stored at once, because its read-only box holds just a display form and
    // UpdateData(true) never reads it. The colour goes only to its box and reaches the values when
    // UpdateData reads that box.
    m_values.fontText = KesFont::LogFontToCString(dialog.font);
    m_font->setText(FontDisplayText(dialog.font));
    m_textColor->setText(ColorToText(dialog.textColor));
}

bool CPpgTextProperties::UpdateData(bool save)
{
    if (!save) {
        exchangeNameAndFrames(false);
        m_text->setText(m_values.text);
        m_transparent->setChecked(m_values.transparent);
        m_fillColor->setText(ColorToText(m_values.fillColor));
        m_textColor->setText(ColorToText(m_values.textColor));
        KesLogFont font;
        m_font->setText(KesFont::CStringToLogFont(m_values.fontText, font) ? FontDisplayText(font) : QString());
        return true;
    }
    if (!exchangeNameAndFrames(true) || !checkNameAndFrames())
        return false;
    m_values.text = m_text->text();
    m_values.transparent = m_transparent->isChecked();
    if (m_values.transparent && m_fillColor->text() == m_textColor->text()) {
        Messages::box(IDS_TRANSPARENT_SAME_COLOR, MB_OK);
        selectField(m_fillColor);
        return false;
    }
    // The || stops at the first unreadable colour, so the user gets one message and the focus
    // lands on that box.
    if (!readColor(m_fillColor, m_values.fillColor) || !readColor(m_textColor, m_values.textColor))
        return false;
    return true;
}

// --- Graphic ---

CPpgImageProperties::CPpgImageProperties(CObjectSheetValues& values, CDocAnimator& document, QWidget* parent)
    : CObjectPage(QStringLiteral("Properties"), values, document, parent)
{
    addNameAndFrames();
    addFileBox(CMediaImporter::KindPicture, false);
    m_sizeToGraphic = new QRadioButton(QStringLiteral("&Size to Graphic"), this);
    m_tile = new QRadioButton(QStringLiteral("&Tile"), this);
    m_sizeToGraphic->setObjectName(QStringLiteral("sizeToGraphic"));
    m_tile->setObjectName(QStringLiteral("tile"));
    // The group makes the two buttons exclusive, so reading one of them on save is enough to know
    // the choice.
    auto* group = new QButtonGroup(this);
    group->addButton(m_sizeToGraphic);
    group->addButton(m_tile);
    m_form->addRow(QString(), m_sizeToGraphic);
    m_form->addRow(QString(), m_tile);
}

bool CPpgImageProperties::UpdateData(bool save)
{
    if (!save) {
        exchangeNameAndFrames(false);
        m_file->setText(KesString(m_values.file).GetFileName());
        (m_values.tile ? m_tile : m_sizeToGraphic)->setChecked(true);
        return true;
    }
    // The file box comes last, so a refused name or frame range stops the save before any file is
    // imported.
    if (!exchangeNameAndFrames(true) || !checkNameAndFrames() || !takeFileBox())
        return false;
    m_values.tile = m_tile->isChecked();
    return true;
}

// --- Image strip ---

CPpgImageStripProperties::CPpgImageStripProperties(CObjectSheetValues& values, CDocAnimator& document, QWidget* parent)
    : CObjectPage(QStringLiteral("Properties"), values, document, parent)
{
    addNameAndFrames();
    addFileBox(CMediaImporter::KindStripPicture, true);
    m_cells = addIntEdit(QStringLiteral("Number of &cells:"), "cells", 1, 1000);
    m_columns = addIntEdit(QStringLiteral("Number of col&umns:"), "columns", 1, 1000);
    m_rows = addIntEdit(QStringLiteral("Nu&mber of rows:"), "rows", 1, 1000);
    m_speed = addIntEdit(QStringLiteral("&Speed:"), "speed", 1, 100);
    m_forward = new QRadioButton(QStringLiteral("Fo&rward"), this);
    m_backward = new QRadioButton(QStringLiteral("&Backward"), this);
    m_forward->setObjectName(QStringLiteral("forward"));
    m_backward->setObjectName(QStringLiteral("backward"));
    auto* group = new QButtonGroup(this);
    group->addButton(m_forward);
    group->addButton(m_backward);
    m_form->addRow(QString(), m_forward);
    m_form->addRow(QString(), m_backward);
}

// Covers the direction, grid and speed for both ways of UpdateData, and also refreshes the boxes
// after a file is chosen. The limits match the spin ranges set in the constructor.
bool CPpgImageStripProperties::exchangeLayout(bool save)
{
    if (!save)
        (m_values.backward ? m_backward : m_forward)->setChecked(true);
    else
        m_values.backward = m_backward->isChecked();
    return ExchangeInt(m_cells, m_values.cells, save, 1, 1000) && ExchangeInt(m_columns, m_values.columns, save, 1, 1000)
        && ExchangeInt(m_rows, m_values.rows, save, 1, 1000) && ExchangeInt(m_speed, m_values.speed, save, 1, 100);
}

// Runs after a file is picked with the browse button, when the importer still knows the picture
// count. Eight pictures give 8 cells in 8 rows and 1 column. A typed file name does not come
// through here, so its grid numbers stay as entered.
void CPpgImageStripProperties::fileChosen()
{
    // A strip made from an animated picture holds one cell per picture, in a column.
    const int pictures = m_document.GetMediaImporter().GetFrameCount();
    m_values.cells = pictures;
    m_values.rows = pictures;
    m_values.columns = 1;
    exchangeLayout(false);
}

bool CPpgImageStripProperties::UpdateData(bool save)
{
    if (!save) {
        exchangeNameAndFrames(false);
        m_file->setText(KesString(m_values.file).GetFileName());
        return exchangeLayout(false);
    }
    // Each step runs only if the one before it passed. The number boxes are read first and the
    // file import comes last.
    return exchangeNameAndFrames(true) && exchangeLayout(true) && checkNameAndFrames() && takeFileBox();
}

// --- Audio ---

CPpgAudioProperties::CPpgAudioProperties(CObjectSheetValues& values, CDocAnimator& document, QWidget* parent)
    : CObjectPage(QStringLiteral("Properties"), values, document, parent)
{
    addNameAndFrames();
    addFileBox(CMediaImporter::KindSound, false);
    m_size = new QLabel(this);
    m_size->setObjectName(QStringLiteral("audioSize"));
    m_form->addRow(QStringLiteral("Audio Size:"), m_size);
}

// The length is in tenths of a second. With 25 tenths at 12 frames per second the arguments are 25
// * 12 / 10 = 30 frames, then 2 and 5 for the seconds and their tenth. Zero or less stands for a
// sound that could not be loaded.
QString CPpgAudioProperties::SizeText(int tenths, int framesPerSecond)
{
    if (tenths <= 0)
        return StringTable::text(IDS_AUDIO_NOT_LOADED);
    return StringTable::text(IDS_AUDIO_SIZE)
        .arg(qint64(tenths) * framesPerSecond / 10)
        .arg(tenths / 10)
        .arg(tenths % 10);
}

// Opens the stored file in a temporary clip just to measure it. No file and an unreadable file
// both give 0, which SizeText shows as not loaded.
int CPpgAudioProperties::loadLength() const
{
    CAudioClip clip;
    return !m_values.file.isEmpty() && clip.LoadAu(m_values.file) ? clip.GetLength() : 0;
}

void CPpgAudioProperties::OnInitDialog()
{
    m_size->setText(SizeText(loadLength(), m_document.GetTimeline().GetFrameRate()));
}

void CPpgAudioProperties::fileChosen()
{
    const int length = loadLength();
    const CAnimationTimeline& t = m_document.GetTimeline();
    // Fits the last frame to the sound's length, counting from the first frame as it stands in the
    // box, not as last saved. From frame 5, 25 tenths at 10 frames per second reach 5 - 1 + 25 =
    // 29, or 20 on a 20-frame timeline. A sound shorter than one frame would end before it starts,
    // so the result is raised to the first frame. An unreadable sound leaves the last frame alone.
    if (length > 0) {
        int first = m_values.first;
        ExchangeInt(m_first, first, true, INT_MIN, INT_MAX);
        const qint64 frames = qint64(length) * t.GetFrameRate() / 10;
        m_values.last = int(std::max<qint64>(first, std::min<qint64>(t.GetFrameCount(), first - 1 + frames)));
        ExchangeInt(m_last, m_values.last, false, 0, 0);
    }
    // Runs for a failed load too, so the label never keeps the size of the previous sound.
    m_size->setText(SizeText(length, t.GetFrameRate()));
}

bool CPpgAudioProperties::UpdateData(bool save)
{
    if (!save) {
        exchangeNameAndFrames(false);
        m_file->setText(KesString(m_values.file).GetFileName());
        return true;
    }
    return exchangeNameAndFrames(true) && checkNameAndFrames() && takeFileBox();
}

// --- Stage ---

CPpgStageProperties::CPpgStageProperties(CObjectSheetValues& values, CDocAnimator& document, QWidget* parent)
    : CObjectPage(QStringLiteral("Properties"), values, document, parent)
{
    // The stage is limited to what an animation file may store, so an
    // accepted size is also one that reads back.
    m_width = addIntEdit(QStringLiteral("&Width:"), "width", 1, CAnimObject::kMaxExtent);
    m_height = addIntEdit(QStringLiteral("H&eight:"), "height", 1, CAnimObject::kMaxExtent);
    m_style = new QComboBox(this);
    m_style->setObjectName(QStringLiteral("style"));
    // The position in this list is what styleIndex stores, so reordering the entries would change
    // the meaning of saved values: 0 Clip, 1 Tile, 2 Center.
    m_style->addItems({QStringLiteral("Clip"), QStringLiteral("Tile"), QStringLiteral("Center")});
    m_form->addRow(QStringLiteral("&Draw Style:"), m_style);
    m_color = addColorBox(QStringLiteral("&Color:"), "color");
    addFileBox(CMediaImporter::KindPicture, false);
}

// This page has no name or frame rows, so it must not call the helpers that exchange and check
// them.
bool CPpgStageProperties::UpdateData(bool save)
{
    if (!save) {
        ExchangeInt(m_width, m_values.width, false, 0, 0);
        ExchangeInt(m_height, m_values.height, false, 0, 0);
        m_style->setCurrentIndex(m_values.styleIndex);
        m_color->setText(ColorToText(m_values.color));
        m_file->setText(KesString(m_values.file).GetFileName());
        return true;
    }
    if (!ExchangeInt(m_height, m_values.height, true, 1, CAnimObject::kMaxExtent)
        || !ExchangeInt(m_width, m_values.width, true, 1, CAnimObject::kMaxExtent) || !takeFileBox())
        return false;
    // A combo box with nothing selected reports -1, which is stored as 0, Clip.
    m_values.styleIndex = std::max(0, m_style->currentIndex());
    return readColor(m_color, m_values.color);
}

// --- Animation ---

CPpgAnimationProperties::CPpgAnimationProperties(CObjectSheetValues& values, CDocAnimator& document, QWidget* parent)
    : CObjectPage(QStringLiteral("Animation"), values, document, parent)
{
    m_frameCount = addIntEdit(QStringLiteral("Number of &Frames:"), "frameCount", 1, 1000);
    m_frameRate = addIntEdit(QStringLiteral("Frames Per &Second:"), "frameRate", 1, 20);
    m_totalTime = new QLabel(this);
    m_totalTime->setObjectName(QStringLiteral("totalTime"));
    m_form->addRow(m_totalTime);
    m_loop = new QCheckBox(QStringLiteral("&Loop Animation"), this);
    m_loop->setObjectName(QStringLiteral("loop"));
    m_autoPlay = new QCheckBox(QStringLiteral("&Auto Play"), this);
    m_autoPlay->setObjectName(QStringLiteral("autoPlay"));
    m_form->addRow(QString(), m_loop);
    m_form->addRow(QString(), m_autoPlay);
    m_appletColor = addColorBox(QStringLiteral("&Background Color:"), "appletColor");
    m_appletText = addLineEdit(QStringLiteral("&Text to display:"), "appletText");
    m_appletText->setMaxLength(255);
    m_appletTextColor = addColorBox(QStringLiteral("Text &Color:"), "appletTextColor");
    // Both signals are connected, so the total follows each keystroke and is refreshed again when
    // editing ends.
    for (QLineEdit* e : {m_frameCount, m_frameRate}) {
        connect(e, &QLineEdit::textChanged, this, &CPpgAnimationProperties::showTotalTime);
        connect(e, &QLineEdit::editingFinished, this, &CPpgAnimationProperties::showTotalTime);
    }
}

// Half-typed or empty numbers keep the last total on show, and a rate of 0 is kept out of the
// division. Whole seconds are shown, so 25 frames at 10 per second read as 2.
void CPpgAnimationProperties::showTotalTime()
{
    bool okCount = false, okRate = false;
    const int count = m_frameCount->text().trimmed().toInt(&okCount);
    const int rate = m_frameRate->text().trimmed().toInt(&okRate);
    if (okCount && okRate && rate > 0)
        m_totalTime->setText(StringTable::text(IDS_TOTAL_TIME).arg(count / rate));
}

bool CPpgAnimationProperties::UpdateData(bool save)
{
    if (!save) {
        ExchangeInt(m_frameCount, m_values.frameCount, false, 0, 0);
        ExchangeInt(m_frameRate, m_values.frameRate, false, 0, 0);
        m_loop->setChecked(m_values.loop);
        m_autoPlay->setChecked(m_values.autostart);
        m_appletColor->setText(ColorToText(m_values.appletColor));
        m_appletText->setText(m_values.appletText);
        m_appletTextColor->setText(ColorToText(m_values.appletTextColor));
        // Setting the boxes signals only when their text changes, so the total is brought up to
        // date here in either case.
        showTotalTime();
        return true;
    }
    if (!ExchangeInt(m_frameCount, m_values.frameCount, true, 1, 1000)
        || !ExchangeInt(m_frameRate, m_values.frameRate, true, 1, 20))
        return false;
    m_values.loop = m_loop->isChecked();
    m_values.autostart = m_autoPlay->isChecked();
    m_values.appletText = m_appletText->text();
    return readColor(m_appletColor, m_values.appletColor) && readColor(m_appletTextColor, m_values.appletTextColor);
}

// Guards a shortened animation before the page is left or saved. Objects that end past the new
// count block it outright, while timeline events past it need the user's consent. Text that is not
// a number skips both checks and is left to UpdateData(true), which also enforces the 1 to 1000
// range.
bool CPpgAnimationProperties::OnKillActive()
{
    bool ok = false;
    const int count = m_frameCount->text().trimmed().toInt(&ok);
    const CAnimationTimeline& t = m_document.GetTimeline();
    if (ok && count < t.GetFrameCount()) {
        // The stage and the path objects are left out, so their last frames never block a shorter
        // animation.
        for (const CAnimObject* o : m_document.GetLayerList())
            if (o != static_cast<const CAnimObject*>(m_document.GetStage()) && !o->IsPathClass()
                && o->GetLastFrame() > count) {
                Messages::box(IDS_OBJECTS_EXCEED_FRAMES, MB_OK | MB_ICONEXCLAMATION);
                selectField(m_frameCount);
                return false;
            }
        QList<int> beyond;
        for (const CTimelineEvent* e : t.GetEvents())
            if (e->GetFrame() > count)
                beyond << e->GetFrame();
        // Consent is remembered by frame, so the question returns only for events not yet agreed
        // to. After a yes at 50 frames that dropped an event at 60, leaving the page again asks
        // nothing, but going down to 40 with another event at 45 asks once more and records both
        // frames.
        bool agreed = true;
        for (int frame : beyond)
            agreed = agreed && m_values.droppedEventFrames.contains(frame);
        if (!agreed) {
            if (Messages::box(IDS_TIMELINE_EVENTS_BEYOND, MB_YESNO | MB_ICONQUESTION) != IDYES) {
                selectField(m_frameCount);
                return false;
            }
            // The events go with the sheet's task: Cancel keeps them and Undo brings them back.
            m_values.droppedEventFrames = beyond;
        }
    } else if (ok) {
        // The count is back at or above the timeline's present length, so no event needs dropping
        // and earlier consent is withdrawn.
        m_values.droppedEventFrames.clear();
    }
    return UpdateData(true);
}
