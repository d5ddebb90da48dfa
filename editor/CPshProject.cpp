/*
 * Edits a project's settings on four pages. EditProjectSettings copies the settings into the
 * pages' members, initialises the pages, runs the sheet and copies the members back only on
 * acceptance. Within a page, UpdateData moves values between members and widgets. The Startup and
 * Location pages also react while the user types, so filling their edits can call their handlers;
 * the order of assignments and the m_updating flag keep those nested calls from disturbing a load.
 */
#include "editor/CPshProject.h"

#include "editor/EditorIds.h"
#include "editor/EditorModal.h"
#include "platform/KesString.h"
#include "platform/StringTable.h"
#include "platform/ui/KesColorButton.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

void CWndPathEdit::keyPressEvent(QKeyEvent* e)
{
    // Compares the text the key produces, not its key code, so it works on any keyboard layout.
    // Accepting the event keeps it from passing on to the parent widget.
    if (e->text() == QLatin1String("\\")) {
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

CPpgProjectPage::CPpgProjectPage() : PropertyPage(QStringLiteral("Page")), m_width(new QLineEdit), m_height(new QLineEdit)
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(tr("&Width:"), m_width);
    form->addRow(tr("&Height:"), m_height);
    layout->addLayout(form);
    layout->addWidget(new QLabel(tr("Set the page size for all pages in this project.")));
    layout->addStretch();
}

bool CPpgProjectPage::UpdateData(bool save)
{
    // The height is not looked at when the width is refused, so one call deals with one bad field
    // at a time.
    return ExchangeInt(m_width, m_nWidth, save, 1, 8000) && ExchangeInt(m_height, m_nHeight, save, 1, 8000);
}

CPpgProjectStartup::CPpgProjectStartup()
    : PropertyPage(QStringLiteral("Startup")), m_message(new QLineEdit), m_colorText(new QLineEdit),
      m_colorButton(new KesColorButton)
{
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow(tr("\"&Please Wait\" message text:"), m_message);
    auto* row = new QHBoxLayout;
    row->addWidget(m_colorText);
    row->addWidget(m_colorButton);
    // The swatch shows a colour, not a word: assistive technology says what it chooses.
    m_colorButton->setAccessibleName(tr("Choose the color of the applet when loading"));
    // A row of several widgets gets no buddy from the form: the label is made here.
    auto* colorLabel = new QLabel(tr("&Color of applet when loading:"), this);
    colorLabel->setBuddy(m_colorText);
    form->addRow(colorLabel, row);
    layout->addLayout(form);
    layout->addStretch();
    connect(m_colorText, &QLineEdit::textChanged, this, &CPpgProjectStartup::OnColorTextChanged);
    connect(m_colorButton, &QPushButton::clicked, this, &CPpgProjectStartup::OnColorButton);
    chooseColor = [](QColor& color, QWidget* parent) {
        QColorDialog dlg(color, parent);
        dlg.setOption(QColorDialog::DontUseNativeDialog);
        if (dlg.exec() != QDialog::Accepted)
            return false;
        color = dlg.selectedColor();
        return true;
    };
}

// Needs exactly three comma-separated whole numbers from 0 to 255, with spaces around them
// allowed. "255, 128, 0" gives orange; "300, 0, 0" and "1, 2" fail. The colour is assigned only
// after all three parts passed, so a failure leaves the caller's value in place, which
// OnColorButton relies on.
bool CPpgProjectStartup::StringToColor(const QString& text, QColor& color)
{
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 3)
        return false;
    int rgb[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        rgb[i] = parts[i].trimmed().toInt(&ok);
        if (!ok || rgb[i] < 0 || rgb[i] > 255)
            return false;
    }
    color = QColor(rgb[0], rgb[1], rgb[2]);
    return true;
}

// The spaces after the commas are trimmed again by StringToColor, so the text reads back as the
// same colour.
QString CPpgProjectStartup::ColorToString(const QColor& color)
{
    return QStringLiteral("%1, %2, %3").arg(color.red()).arg(color.green()).arg(color.blue());
}

bool CPpgProjectStartup::UpdateData(bool save)
{
    if (save) {
        m_strMessage = m_message->text();
        m_strColor = m_colorText->text();
    } else {
        // The message has to be set before the colour. Changing the colour text emits textChanged,
        // whose handler calls UpdateData(true) and reads both edits; with the order reversed it
        // would replace m_strMessage by the old text of the edit.
        m_message->setText(m_strMessage);
        m_colorText->setText(m_strColor);
    }
    return true;
}

// Setting an edit to the text it already holds emits no signal, so the swatch is brought up to
// date here explicitly.
void CPpgProjectStartup::OnInitDialog() { OnColorTextChanged(); }

void CPpgProjectStartup::OnColorTextChanged()
{
    UpdateData(true);
    QColor color;
    // A half-typed value such as "255, 1" does not parse, and the swatch keeps its last colour
    // until the text is complete.
    if (StringToColor(m_strColor, color))
        m_colorButton->SetColor(color);
}

void CPpgProjectStartup::OnColorButton()
{
    // Picks up an edited message too, so that writing the page back at the end does not lose it.
    UpdateData(true);
    // The dialog starts from this grey when the text is empty or cannot be parsed.
    QColor color(0xC0, 0xC0, 0xC0);
    if (!m_strColor.trimmed().isEmpty())
        StringToColor(m_strColor, color);
    if (!chooseColor || !chooseColor(color, window()))
        return;
    m_strColor = KesString(ColorToString(color)).Unquote();
    m_colorButton->SetColor(color);
    UpdateData(false);
}

CPpgProjectRun::CPpgProjectRun()
    : PropertyPage(QStringLiteral("Run")), m_progressive(new QCheckBox(tr("Use &progressive rendering for images"))),
      m_fps(new UpDownEdit), m_status(new QLineEdit)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_progressive);
    auto* form = new QFormLayout;
    form->addRow(tr("&Frames Per Second:"), m_fps);
    form->addRow(tr("&Status bar text when mouse over applet:"), m_status);
    layout->addLayout(form);
    layout->addStretch();
}

// The same limits are passed to ExchangeInt in UpdateData; change both together.
void CPpgProjectRun::OnInitDialog() { m_fps->setRange(0, 32); }

bool CPpgProjectRun::UpdateData(bool save)
{
    if (save) {
        m_bProgressive = m_progressive->isChecked() ? 1 : 0;
        m_strStatus = m_status->text();
    } else {
        m_progressive->setChecked(m_bProgressive != 0);
        m_status->setText(m_strStatus);
    }
    return ExchangeInt(m_fps->edit(), m_nFPS, save, 0, 32);
}

CPpgProjectLocation::CPpgProjectLocation()
    : PropertyPage(QStringLiteral("Location")), m_pathLabel(new QLabel), m_path(new CWndPathEdit),
      m_codeBaseLabel(new QLabel(QStringLiteral("CODEBASE="))), m_codeBase(new QLabel)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(
        tr("Select an option to tell the browser the location of the Pivra class files for this project.")));
    const char* texts[] = {"In the &default directory", "In a common location that is &relative to the default directory",
                           "In a common location that is &fully specified "};
    auto* group = new QGroupBox;
    auto* groupLayout = new QVBoxLayout(group);
    for (int i = 0; i < 3; ++i) {
        m_kinds[i] = new QRadioButton(tr(texts[i]));
        groupLayout->addWidget(m_kinds[i]);
        // Only a user's click runs the handler; the setChecked call in UpdateData does not.
        connect(m_kinds[i], &QRadioButton::clicked, this, &CPpgProjectLocation::OnKindChanged);
    }
    layout->addWidget(group);
    auto* form = new QFormLayout;
    form->addRow(m_pathLabel, m_path);
    form->addRow(m_codeBaseLabel, m_codeBase);
    m_pathLabel->setBuddy(m_path);
    layout->addLayout(form);
    layout->addStretch();
    connect(m_path, &QLineEdit::textChanged, this, &CPpgProjectLocation::OnPathChanged);
}

bool CPpgProjectLocation::UpdateData(bool save)
{
    if (save) {
        // With no button checked m_nKind keeps its value, so a kind outside 0 to 2 survives a
        // visit to the page.
        for (int i = 0; i < 3; ++i)
            if (m_kinds[i]->isChecked())
                m_nKind = i;
        m_strPath = m_path->text();
    } else {
        // Setting the path emits textChanged. The flag makes OnPathChanged return at once, so the
        // code base is not composed again in the middle of a load.
        m_updating = true;
        if (m_nKind >= 0 && m_nKind < 3)
            m_kinds[m_nKind]->setChecked(true);
        m_path->setText(m_strPath);
        m_codeBase->setText(m_strCodeBase);
        m_updating = false;
    }
    return true;
}

// Derives the path from the stored code base, as FromSettings sets only the latter. With a prefix
// of 3 characters, a stored value of 10 shows its last 7; one no longer than the prefix gives an
// empty path.
void CPpgProjectLocation::OnInitDialog()
{
    // The path shown is the stored value without its prefix, whatever it starts with.
    if (m_nKind == 1)
        m_strPath = m_strCodeBase.mid(StringTable::text(IDS_CODEBASE_RELATIVE_PREFIX).size());
    else if (m_nKind == 2)
        m_strPath = m_strCodeBase.mid(StringTable::text(IDS_CODEBASE_URL_PREFIX).size());
    else
        m_strPath.clear();
    // Fills the widgets before OnKindChanged, which begins by reading them back into the members.
    UpdateData(false);
    // This ends in OnPathChanged, so for kinds 1 and 2 the code base is composed from prefix and
    // path as soon as the page opens.
    OnKindChanged();
}

void CPpgProjectLocation::OnKindChanged()
{
    UpdateData(true);
    m_pathLabel->setText(StringTable::text(m_nKind == 2 ? IDS_CODEBASE_URL_LABEL : IDS_CODEBASE_PATH_LABEL));
    // Kind 0 needs no path, so the path and code base rows are disabled, though their text stays.
    const bool located = m_nKind == 1 || m_nKind == 2;
    for (QWidget* w : {static_cast<QWidget*>(m_pathLabel), static_cast<QWidget*>(m_path),
                       static_cast<QWidget*>(m_codeBaseLabel), static_cast<QWidget*>(m_codeBase)})
        w->setEnabled(located);
    OnPathChanged();
}

void CPpgProjectLocation::OnPathChanged()
{
    if (m_updating)
        return;
    // Takes the new text and the current kind together, since a change of either alters the
    // result.
    UpdateData(true);
    // The code base is the kind's prefix followed by the path. Other kinds add nothing and keep
    // the last composed string, which ToSettings then stores beside the kind.
    if (m_nKind == 1)
        m_strCodeBase = StringTable::text(IDS_CODEBASE_RELATIVE_PREFIX) + m_strPath;
    else if (m_nKind == 2)
        m_strCodeBase = StringTable::text(IDS_CODEBASE_URL_PREFIX) + m_strPath;
    // Shows the new code base; the flag set inside keeps this from calling the handler again.
    UpdateData(false);
}

CPshProject::CPshProject(QWidget* parent, int startPage)
    : PropertySheet(StringTable::text(IDS_PROJECT_SETTINGS), parent, startPage)
{
    AddPage(&m_page);
    AddPage(&m_startup);
    AddPage(&m_run);
    AddPage(&m_location);
}

void CPshProject::FromSettings(const CProjectSettings& s)
{
    m_page.m_nWidth = s.m_nWidth;
    m_page.m_nHeight = s.m_nHeight;
    m_startup.m_strMessage = s.m_strStartupMessage;
    m_startup.m_strColor = s.m_strStartupColor;
    m_run.m_bProgressive = s.m_nProgressiveRendering;
    m_run.m_nFPS = s.m_nFramesPerSecond;
    m_run.m_strStatus = s.m_strStatusMessage;
    m_location.m_nKind = s.m_nCodeBase;
    m_location.m_strCodeBase = s.m_strCodeBasePath;
}

// The bare path is not copied, because m_strCodeBase already contains it behind its prefix.
void CPshProject::ToSettings(CProjectSettings& s) const
{
    s.m_nWidth = m_page.m_nWidth;
    s.m_nHeight = m_page.m_nHeight;
    s.m_strStartupMessage = m_startup.m_strMessage;
    s.m_strStartupColor = m_startup.m_strColor;
    s.m_nProgressiveRendering = m_run.m_bProgressive;
    s.m_nFramesPerSecond = m_run.m_nFPS;
    s.m_strStatusMessage = m_run.m_strStatus;
    s.m_nCodeBase = m_location.m_nKind;
    s.m_strCodeBasePath = m_location.m_strCodeBase;
}

bool CPshProject::EditProjectSettings(CProjectSettings& values)
{
    FromSettings(values);
    // Has to follow FromSettings, since the Location page works out its path from the members set
    // there.
    InitPages();
    if (EditorModal::run(*this) != QDialog::Accepted)
        return false;
    ToSettings(values);
    return true;
}
