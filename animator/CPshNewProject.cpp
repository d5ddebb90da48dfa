/*
 * Collects the settings of a new animation in five wizard pages that are members of one sheet, and
 * leaves them in the pages' fields. Pages 1 to 4 fill their controls in OnInitDialog and store
 * them when left: page 1 in OnWizardNext as well as while typing, pages 2 to 4 in OnKillActive.
 * Pages reach each other through the sheet: page 3 takes its folder from page 1, page 4 its
 * starting length from the sheet, and page 5 sums up the other four. The sheet's defaults must
 * therefore be set before page 4 is initialised.
 */
#include "animator/CPshNewProject.h"

#include "animation/CAnimObject.h"
#include "animator/AnimatorModal.h"
#include "platform/KesString.h"
#include "platform/MessageService.h"
#include "platform/StringTable.h"
#include "platform/gdi/ColorText.h"
#include "platform/ui/PropertySheet.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The largest stage an animation file keeps: a larger one would be cut back
// when the file is read again.
constexpr int kMaxStage = CAnimObject::kMaxExtent;
}

namespace {

// The ids do not rise with the page order (kPage4 is 29035, kPage5 is 29028), so a following page
// must be named by its constant, as OnWizardNext does, and not by adding one.
enum PageId { kPage1 = 264, kPage2 = 29026, kPage3 = 29027, kPage4 = 29035, kPage5 = 29028 };
constexpr int kTimeText = 12178;
constexpr int kBrowseTitle = 1015;
constexpr int kUntitled = 1030;

QString pageCaption(int page) { return QStringLiteral("Pivra Animator New Project Wizard %1 of 5").arg(page); }

QLabel* text(const QString& s, QWidget* parent)
{
    auto* label = new QLabel(s, parent);
    label->setWordWrap(true);
    return label;
}

// Each page: its controls above a "Tip:" line.
QVBoxLayout* pageLayout(QWidget* page, const QString& tip)
{
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(text(tip, page));
    return layout;
}

// Call this last for a page: the stretch takes the spare height, which pushes the tip to the
// bottom, and anything added later would land below it.
void addTip(QVBoxLayout* layout, QWidget* page, const QString& tip)
{
    layout->addStretch(1);
    layout->addWidget(text(QStringLiteral("<b>Tip:</b> ") + tip, page));
}

// A row whose field is an edit with a button: the label still names the edit.
void addEditRow(QFormLayout* form, const QString& label, QLineEdit* edit, QPushButton* button)
{
    auto* row = new QHBoxLayout;
    row->addWidget(edit, 1);
    row->addWidget(button);
    // QFormLayout makes a buddy by itself only when the field is a widget. Here the field is a
    // layout, so without setBuddy the "&" letter of the label would not move the focus to the
    // edit.
    auto* text = new QLabel(label);
    text->setBuddy(edit);
    form->addRow(text, row);
}

QPushButton* dotsButton(QWidget* parent, const QString& spoken)
{
    auto* b = new QPushButton(QStringLiteral("..."), parent);
    // The dots say nothing to a screen reader; the name says what the button does.
    b->setAccessibleName(spoken);
    b->setToolTip(spoken);
    b->setFixedWidth(32);
    // In a dialog a push button is auto-default, so Enter pressed in a field could open a chooser
    // instead of going to the wizard's own default button.
    b->setAutoDefault(false);
    return b;
}

}

// Draws the side picture for a page from 1 to 5. The hue moves 52 degrees per page and wraps at
// 360: page 1 gets 232, page 4 gets 388 - 360 = 28.
QImage CPshNewProject::PagePicture(int page)
{
    // A framed landscape of stage, frames and film, one tint per page.
    QImage image(120, 220, QImage::Format_RGB32);
    const QColor tint = QColor::fromHsv((page * 52 + 180) % 360, 120, 210);
    QPainter p(&image);
    QLinearGradient sky(0, 0, 0, 220);
    sky.setColorAt(0, tint.lighter(140));
    sky.setColorAt(1, tint.darker(150));
    p.fillRect(image.rect(), sky);
    p.setPen(QPen(Qt::white, 2));
    for (int i = 0; i < 5; ++i)
        p.drawRect(12 + i * 20, 160, 14, 18);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    // Marks the current page among the five small frames with a box two pixels larger on each
    // side: for page 3 the frame starts at x = 52 and the box at 10 + 2 * 20 = 50.
    p.drawRect(10 + (page - 1) * 20, 158, 18, 22);
    QFont f = p.font();
    f.setPixelSize(64);
    f.setBold(true);
    p.setFont(f);
    p.setPen(QColor(255, 255, 255, 220));
    p.drawText(QRect(0, 30, 120, 100), Qt::AlignCenter, QString::number(page));
    return image;
}

// --- page 1 ---

namespace {
// The file text, shortened at its front to the width the label has, again
// whenever that width changes (it is not known before the page is laid out).
// The whole text is its tool tip.
class PathLabel : public QLabel
{
public:
    explicit PathLabel(QWidget* parent) : QLabel(parent)
    {
        // A long text neither widens the page nor is cut: it is shortened.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    // The tool tip is also the store of the full text, from which refit works each time. Calling
    // setText directly would be undone by the next resize, and shortening the shown text again
    // would lose more of it.
    void setPath(const QString& path)
    {
        setToolTip(path);
        refit();
    }

protected:
    void resizeEvent(QResizeEvent* e) override
    {
        QLabel::resizeEvent(e);
        refit();
    }

private:
    void refit()
    {
        // A framed label with no indent set indents its text by half an "x"
        // (and by its margin on each side): that room is not the text's.
        const int shift = indent() >= 0 ? indent() : (frameWidth() > 0 ? fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2 : 0);
        // contentsRect already leaves out the frame, so only the margins and the indent are taken
        // off.
        const int room = contentsRect().width() - 2 * margin() - shift;
        // FitPath returns the text whole for a width of zero or less. Passing at least 1 makes a
        // label without room show a shortened text instead.
        setText(CPpgWizNewProject1::FitPath(toolTip(), fontMetrics(), qMax(1, room)));
    }
};
}

CPpgWizNewProject1::CPpgWizNewProject1(CPshNewProject* sheet)
    : KesWizardPage(kPage1, pageCaption(1)), m_sheet(sheet)
{
    m_path.name = StringTable::text(kUntitled);
    auto* layout = pageLayout(this, QStringLiteral("Select the name and directory for your new animation project."));
    auto* form = new QFormLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("name"));
    form->addRow(QStringLiteral("Na&me:"), m_name);
    m_directory = new QLineEdit(this);
    m_directory->setObjectName(QStringLiteral("directory"));
    m_browse = dotsButton(this, QStringLiteral("Browse for the folder"));
    addEditRow(form, QStringLiteral("&Directory:"), m_directory, m_browse);
    m_file = new PathLabel(this);
    m_file->setObjectName(QStringLiteral("file"));
    // The label's Ignored policy keeps its text from asking for any width, so this minimum is what
    // guarantees it some room.
    m_file->setMinimumWidth(260);
    m_file->setFrameShape(QFrame::StyledPanel);
    form->addRow(QStringLiteral("File name:"), m_file);
    layout->addLayout(form);
    addTip(layout, this,
           QStringLiteral("Pivra Animator will create all of the necessary subdirectories for storing your "
                          "animation project."));
    SetPicture(CPshNewProject::PagePicture(1));
    // textEdited fires for the user's typing but not for setText, so showControls can rewrite the
    // edits without running these handlers.
    connect(m_name, &QLineEdit::textEdited, this, [this] { OnChangeName(); });
    connect(m_directory, &QLineEdit::textEdited, this, [this] { OnChangeDirectory(); });
    connect(m_browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
}

void CPpgWizNewProject1::OnInitDialog()
{
    // Starts from the directory and name m_path already holds, so a folder put there before the
    // page is shown is kept as the starting point.
    m_path.Init(m_path.directory, m_path.name);
    showControls();
}

// Copies m_path to the controls. An edit is written only when its text differs, because setText
// moves the cursor to the end and would disturb someone typing in the middle of a name.
void CPpgWizNewProject1::showControls()
{
    m_updating = true;
    if (m_name->text() != m_path.name)
        m_name->setText(m_path.name);
    if (m_directory->text() != m_path.directory)
        m_directory->setText(m_path.directory);
    static_cast<PathLabel*>(m_file)->setPath(m_path.fileText);
    m_updating = false;
}

// Keeps the start of the path and cuts characters behind it until the rest fits: "C:\work\film"
// may become "C:\...rk\film". Text that fits comes back unchanged. If even the dots are too wide,
// the loop stops with nothing left and returns the prefix and dots, which can then exceed the
// width.
QString CPpgWizNewProject1::FitPath(const QString& text, const QFontMetrics& metrics, int width)
{
    if (width <= 0 || metrics.horizontalAdvance(text) <= width)
        return text;
    QString rest = text;
    QString prefix;
    // A drive stays in front; on this system the root folder does.
    if (rest.size() >= 3 && rest.mid(1, 2) == QLatin1String(":\\")) {
        prefix = rest.left(3);
        rest = rest.mid(3);
    } else if (rest.startsWith(QLatin1Char('/'))) {
        prefix = QStringLiteral("/");
        rest = rest.mid(1);
    }
    const QString dots = QStringLiteral("...");
    // The three pieces are measured separately and added up, and one character goes per round, so
    // the longest ending that fits is kept.
    while (!rest.isEmpty()
           && metrics.horizontalAdvance(prefix) + metrics.horizontalAdvance(dots) + metrics.horizontalAdvance(rest)
                  > width)
        rest.remove(0, 1);
    return prefix + dots + rest;
}

bool CPpgWizNewProject1::OnSetActive()
{
    sheet()->SetWizardButtons(KesWizardSheet::PSWIZB_NEXT);
    return true;
}

void CPpgWizNewProject1::OnChangeName()
{
    if (m_updating)
        return;
    // NameChanged answers 0 when it takes the name, otherwise the id of the message to show.
    const int refused = m_path.NameChanged(m_name->text());
    if (refused) {
        Messages::box(refused, MB_OK | MB_ICONEXCLAMATION);
        // Puts the edit back to the name m_path holds, then sets the cursor behind it so that
        // typing can go on.
        showControls();
        m_name->setCursorPosition(int(m_name->text().size()));
        return;
    }
    showControls();
}

void CPpgWizNewProject1::OnChangeDirectory()
{
    if (m_updating)
        return;
    if (!m_path.DirectoryChanged(m_directory->text())) {
        showControls();
        m_directory->setCursorPosition(int(m_directory->text().size()));
        return;
    }
    // Only the label is renewed. The directory edit is left alone, since the user is typing in it
    // and a rewrite would move the cursor.
    static_cast<PathLabel*>(m_file)->setPath(m_path.fileText);
}

void CPpgWizNewProject1::OnBrowse()
{
    const QString title = StringTable::text(kBrowseTitle);
    QString folder;
    // A chooser set on the sheet takes the place of the dialog. Either way an empty folder means
    // nothing was chosen, and m_path stays as it was.
    if (m_sheet->chooseFolder) {
        folder = m_sheet->chooseFolder(this, title, m_path.directory);
    } else {
        QFileDialog dlg(this, title, m_path.directory);
        dlg.setOption(QFileDialog::DontUseNativeDialog);
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOption(QFileDialog::ShowDirsOnly);
        if (AnimatorModal::run(dlg) == QDialog::Accepted && !dlg.selectedFiles().isEmpty())
            folder = dlg.selectedFiles().first();
    }
    if (folder.isEmpty())
        return;
    m_path.Browse(folder);
    showControls();
}

// Returns the id of the page to go to, or -1 to stay here. The checks are made by CheckNext, which
// gets its question box and the open animation's file through the hooks, so any result but 0 keeps
// the wizard on page 1.
int CPpgWizNewProject1::OnWizardNext()
{
    // Reads the edit once more, because text set by code does not pass through OnChangeName.
    m_path.name = m_name->text();
    CWizProjectPath::NextHooks hooks;
    hooks.currentAnimation = m_currentAnimation;
    hooks.ask = [](int id, unsigned style) { return Messages::box(id, style); };
    hooks.clearCurrentModified = clearCurrentModified;
    if (m_path.CheckNext(hooks) != 0)
        return -1;
    showControls();
    return kPage2;
}

// --- page 2 ---

CPpgWizNewProject2::CPpgWizNewProject2(CPshNewProject*) : KesWizardPage(kPage2, pageCaption(2))
{
    auto* layout = pageLayout(this, QStringLiteral("Select the size of the stage for your animation."));
    auto* group = new QGroupBox(QStringLiteral("Stage Size"), this);
    auto* form = new QFormLayout(group);
    m_width = new UpDownEdit(group);
    m_height = new UpDownEdit(group);
    // The same limits are given again to ExchangeInt in OnInitDialog and OnKillActive; change them
    // together.
    m_width->setRange(1, kMaxStage);
    m_height->setRange(1, kMaxStage);
    form->addRow(QStringLiteral("&Width:"), m_width);
    form->addRow(QStringLiteral("H&eight:"), m_height);
    layout->addWidget(group);
    addTip(layout, this, QStringLiteral("This will correspond to the size of the applet on your HTML page."));
    SetPicture(CPshNewProject::PagePicture(2));
}

void CPpgWizNewProject2::OnInitDialog()
{
    // With false ExchangeInt writes the number to the edit; with true, as in OnKillActive, it
    // reads the edit back into the number.
    PropertyPage::ExchangeInt(m_width->edit(), m_nWidth, false, 1, kMaxStage);
    PropertyPage::ExchangeInt(m_height->edit(), m_nHeight, false, 1, kMaxStage);
}

bool CPpgWizNewProject2::OnSetActive()
{
    sheet()->SetWizardButtons(KesWizardSheet::PSWIZB_BACK | KesWizardSheet::PSWIZB_NEXT);
    return true;
}

bool CPpgWizNewProject2::OnKillActive()
{
    // The width is checked first, and when it fails the height is not read at all, so m_nHeight
    // keeps its former value.
    return PropertyPage::ExchangeInt(m_width->edit(), m_nWidth, true, 1, kMaxStage)
           && PropertyPage::ExchangeInt(m_height->edit(), m_nHeight, true, 1, kMaxStage);
}

// --- page 3 ---

CPpgWizNewProject3::CPpgWizNewProject3(CPshNewProject* sheet)
    : KesWizardPage(kPage3, pageCaption(3)), m_sheet(sheet)
{
    auto* layout =
        pageLayout(this, QStringLiteral("Select a color and an optional graphic for the background of your stage."));
    auto* form = new QFormLayout;
    m_file = new QLineEdit(this);
    m_file->setObjectName(QStringLiteral("picture"));
    m_pictureButton = dotsButton(this, QStringLiteral("Choose the picture"));
    addEditRow(form, QStringLiteral("F&ilename:"), m_file, m_pictureButton);
    m_style = new QComboBox(this);
    m_style->addItems({QStringLiteral("Clip"), QStringLiteral("Tile"), QStringLiteral("Center")});
    form->addRow(QStringLiteral("&Draw Style:"), m_style);
    m_colourEdit = new QLineEdit(this);
    m_colourEdit->setObjectName(QStringLiteral("colour"));
    m_colourButton = dotsButton(this, QStringLiteral("Choose the colour"));
    addEditRow(form, QStringLiteral("&Color:"), m_colourEdit, m_colourButton);
    layout->addLayout(form);
    addTip(layout, this,
           QStringLiteral("Using a tiled graphic or a solid background color will reduce download time. "));
    SetPicture(CPshNewProject::PagePicture(3));
    connect(m_pictureButton, &QPushButton::clicked, this, [this] { OnBrowsePicture(); });
    connect(m_colourButton, &QPushButton::clicked, this, [this] { OnColour(); });
}

void CPpgWizNewProject3::followFolder()
{
    // The picture goes into the folder page 1 now names, even when it changed since.
    QString folder = m_sheet->m_page1.m_path.directory;
    // Trailing separators are cut so that "/films/new/" becomes "/films/new". One character is
    // always left, so the root "/" does not turn into an empty folder.
    while (folder.size() > 1 && KesString::IsSeparator(folder.back()))
        folder.chop(1);
    m_importer.SetFolder(folder);
}

void CPpgWizNewProject3::OnInitDialog()
{
    m_colorText = ColorToText(m_colour);
    m_colourEdit->setText(m_colorText);
    // The box has three entries, 0 to 2, so a stored style outside that range is drawn to the
    // nearest one.
    m_style->setCurrentIndex(qBound(0, m_nDrawStyle, 2));
    // The edit shows the bare file name while m_picture keeps the path. Remembering that text as
    // accepted lets OnKillActive pass an untouched field without importing anything.
    m_file->setText(KesString(m_picture).GetFileName());
    m_lastAccepted = m_file->text();
}

bool CPpgWizNewProject3::OnSetActive()
{
    followFolder();
    sheet()->SetWizardButtons(KesWizardSheet::PSWIZB_BACK | KesWizardSheet::PSWIZB_NEXT);
    return true;
}

void CPpgWizNewProject3::OnColour()
{
    // The chooser starts from the colour now typed in the edit, which m_colour does not know until
    // the page is left.
    COLORREF colour = ColorFromText(m_colourEdit->text());
    bool chosen = false;
    if (m_sheet->chooseColour) {
        chosen = m_sheet->chooseColour(this, colour);
    } else {
        QColorDialog dlg(QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)), this);
        dlg.setOption(QColorDialog::DontUseNativeDialog);
        if (AnimatorModal::run(dlg) == QDialog::Accepted) {
            const QColor c = dlg.selectedColor();
            // A COLORREF holds red in its lowest byte, then green, then blue: red 255, green 128
            // and blue 0 give 0x0080FF. The shifts above take it apart in the same order.
            colour = COLORREF(c.red()) | COLORREF(c.green()) << 8 | COLORREF(c.blue()) << 16;
            chosen = true;
        }
    }
    if (!chosen)
        return;
    m_colour = colour;
    m_colorText = ColorToText(colour);
    m_colourEdit->setText(m_colorText);
}

void CPpgWizNewProject3::OnBrowsePicture()
{
    followFolder();
    // The new animation's folders exist once a picture is brought in.
    QDir().mkpath(KesString(m_importer.GetFolder()).AppendDir(CMediaImporter::SubFolder(CMediaImporter::KindPicture)));
    // The variable goes in as the current file name and comes out as the chosen file, so m_picture
    // is only replaced after ChooseFile succeeds.
    QString path = KesString(m_picture).GetFileName();
    if (!m_importer.ChooseFile(this, CMediaImporter::KindPicture, path, false))
        return;
    m_picture = path;
    m_file->setText(KesString(path).GetFileName());
    m_lastAccepted = m_file->text();
}

// Stores the page and decides whether it may be left. Colour and style are taken before the
// picture is looked at, so they are kept even when a bad file name holds the user here.
bool CPpgWizNewProject3::OnKillActive()
{
    m_colorText = m_colourEdit->text();
    m_drawStyleText = m_style->currentText();
    m_colour = ColorFromText(m_colorText);
    m_nDrawStyle = m_style->currentIndex();
    const QString box = m_file->text();
    // Text accepted before needs no second import, which spares going back and forth through the
    // wizard from copying the picture again.
    if (box == m_lastAccepted)
        return true;
    // A blank field means no picture, and page 5 then leaves out the picture and style lines.
    if (box.trimmed().isEmpty()) {
        m_picture.clear();
        m_lastAccepted = box;
        return true;
    }
    // The name of the present picture, typed again in any case, still stands for that picture, so
    // m_picture keeps its path.
    if (box.compare(KesString(m_picture).GetFileName(), Qt::CaseInsensitive) == 0) {
        m_lastAccepted = box;
        return true;
    }
    followFolder();
    QDir().mkpath(KesString(m_importer.GetFolder()).AppendDir(CMediaImporter::SubFolder(CMediaImporter::KindPicture)));
    // Only the copy passed to the importer is trimmed. m_lastAccepted takes the text as it stands
    // in the edit, since that is what the next visit compares.
    QString path = box.trimmed();
    bool refused = false;
    if (m_importer.ImportFile(CMediaImporter::KindPicture, path, false, &refused)) {
        m_picture = path;
        m_lastAccepted = box;
        return true;
    }
    // When the importer reports through refused that it turned the file down, the general message
    // is left out; the field is selected for retyping in both cases.
    if (!refused)
        Messages::box(651, MB_OK | MB_ICONEXCLAMATION);
    m_file->selectAll();
    m_file->setFocus();
    return false;
}

// --- page 4 ---

CPpgWizNewProject4::CPpgWizNewProject4(CPshNewProject*) : KesWizardPage(kPage4, pageCaption(4))
{
    auto* layout = pageLayout(this, QStringLiteral("Select the length of your animation."));
    auto* form = new QFormLayout;
    m_frames = new UpDownEdit(this);
    m_frames->setRange(1, 1000);
    m_rate = new UpDownEdit(this);
    m_rate->setRange(1, 20);
    form->addRow(QStringLiteral("Number of &Frames:"), m_frames);
    form->addRow(QStringLiteral("Frames per &Second:"), m_rate);
    layout->addLayout(form);
    m_time = text(QString(), this);
    m_time->setObjectName(QStringLiteral("time"));
    layout->addWidget(m_time);
    addTip(layout, this, QStringLiteral("Lengths are counted in frames; the frame rate decides the time."));
    SetPicture(CPshNewProject::PagePicture(4));
    // textChanged also fires when code sets the text, so OnInitDialog triggers these handlers too;
    // m_bInitialised makes OnChangeNumbers ignore them until both edits are filled.
    connect(m_frames->edit(), &QLineEdit::textChanged, this, [this] { OnChangeNumbers(); });
    connect(m_rate->edit(), &QLineEdit::textChanged, this, [this] { OnChangeNumbers(); });
}

QString CPpgWizNewProject4::TimeText(int frames, int framesPerSecond)
{
    // Whole seconds, rounded down: 50 frames at 10 per second give 5, and so do 59. A rate of zero
    // or less gives 0 instead of a division by zero.
    return StringTable::format(kTimeText, QString::number(framesPerSecond > 0 ? frames / framesPerSecond : 0));
}

void CPpgWizNewProject4::OnInitDialog()
{
    auto* owner = static_cast<CPshNewProject*>(sheet());
    // Read here and not in the constructor, because the sheet's defaults are declared after its
    // pages and have no value yet while the pages are built. They replace whatever the page's own
    // fields held.
    m_nFrameCount = qBound(1, owner->m_nDefaultFrames, 1000);
    m_nFramesPerSecond = qBound(1, owner->m_nDefaultFrameRate, 20);
    m_frames->edit()->setText(QString::number(m_nFrameCount));
    m_rate->edit()->setText(QString::number(m_nFramesPerSecond));
    m_timeText = TimeText(m_nFrameCount, m_nFramesPerSecond);
    m_time->setText(m_timeText);
    m_bInitialised = true;
}

void CPpgWizNewProject4::OnChangeNumbers()
{
    if (!m_bInitialised)
        return;
    // toInt gives 0 for an empty or unreadable field. With no frames the time becomes 0, but with
    // no rate the last time stays on show while the user retypes it.
    const int frames = m_frames->edit()->text().toInt();
    const int rate = m_rate->edit()->text().toInt();
    if (rate <= 0)
        return;
    m_timeText = TimeText(frames, rate);
    m_time->setText(m_timeText);
}

bool CPpgWizNewProject4::OnSetActive()
{
    sheet()->SetWizardButtons(KesWizardSheet::PSWIZB_BACK | KesWizardSheet::PSWIZB_NEXT);
    return true;
}

bool CPpgWizNewProject4::OnKillActive()
{
    return PropertyPage::ExchangeInt(m_frames->edit(), m_nFrameCount, true, 1, 1000)
           && PropertyPage::ExchangeInt(m_rate->edit(), m_nFramesPerSecond, true, 1, 20);
}

// --- page 5 ---

CPpgWizNewProject5::CPpgWizNewProject5(CPshNewProject* sheet)
    : KesWizardPage(kPage5, pageCaption(5)), m_sheet(sheet)
{
    auto* layout = pageLayout(this, QStringLiteral("The wizard is now ready to create your project."));
    m_text = new QPlainTextEdit(this);
    m_text->setReadOnly(true);
    m_text->setTabStopDistance(60);
    layout->addWidget(m_text, 1);
    SetPicture(CPshNewProject::PagePicture(5));
}

// Builds the summary anew on each visit, so changes made after going back appear. It reads the
// other pages' fields, not their controls, and so depends on those pages having stored their
// values when left.
bool CPpgWizNewProject5::OnSetActive()
{
    const CPshNewProject& s = *m_sheet;
    const int frames = s.m_page4.m_nFrameCount;
    const int rate = s.m_page4.m_nFramesPerSecond;
    QString summary = StringTable::format(577, s.m_page1.m_path.name)
                      + StringTable::format(578, s.m_page1.m_path.directory)
                      + StringTable::format(579, QString::number(frames))
                      + StringTable::format(580, QString::number(rate))
                      + StringTable::format(581, QString::number(rate > 0 ? frames / rate : 0))
                      + StringTable::format(582, QString::number(s.m_page2.m_nWidth), QString::number(s.m_page2.m_nHeight))
                      + StringTable::format(583, s.m_page3.m_colorText);
    if (!s.m_page3.m_picture.isEmpty())
        summary += StringTable::format(584, KesString(s.m_page3.m_picture).GetFileName())
                   + StringTable::format(585, s.m_page3.m_drawStyleText);
    // m_summary keeps any carriage returns from the formatted strings; only the copy for the text
    // box loses them.
    m_summary = summary;
    QString shown = summary;
    shown.remove(QLatin1Char('\r'));
    m_text->setPlainText(shown);
    sheet()->SetWizardButtons(KesWizardSheet::PSWIZB_BACK | KesWizardSheet::PSWIZB_FINISH);
    return true;
}

// --- sheet ---

CPshNewProject::CPshNewProject(QWidget* parent)
    : KesWizardSheet(StringTable::text(57600).section(QLatin1Char('\n'), -1), parent), m_page1(this),
      m_page2(this), m_page3(this), m_page4(this), m_page5(this)
{
    // The pages are built before this body runs, while the sheet is still unfinished, so their
    // constructors may store the sheet pointer but must not read other pages or the choosers
    // through it. The list order here is the order in which pages are added.
    for (KesWizardPage* page : std::initializer_list<KesWizardPage*>{&m_page1, &m_page2, &m_page3, &m_page4, &m_page5})
        AddPage(page);
    // No close box: the wizard ends through Finish or Cancel.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowCloseButtonHint
                   & ~Qt::WindowSystemMenuHint);
}
