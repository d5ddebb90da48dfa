/*
 * Shows a fixed-size start dialog whose three buttons are painted from pictures, and ends with a
 * code for the chosen action. The dialog's constructor creates the buttons, then OnInitDialog
 * loads their faces, sizes them and stacks them in a column. Clicks and reject all pass through
 * finish, so the dialog closes in one way. Each button picks its face anew at every paint from its
 * own state.
 */
#include "animator/CDlgStartup.h"

#include "platform/StringTable.h"
#include "platform/imaging/KesAccusoft.h"
#include "platform/ui/KesWinApp.h"

#include <QPainter>

namespace {
QString resourcePath(const QString& name) { return QStringLiteral(":/animator/startup/%1.gif").arg(name); }
}

CImageButton::CImageButton(const QString& resource, const QString& text, QWidget* parent) : QAbstractButton(parent)
{
    // The faces are found by the resource name; the text is what a screen reader says.
    setObjectName(resource);
    // The text is not painted, since paintEvent draws only the face.
    setText(text);
    setFocusPolicy(Qt::StrongFocus);
}

bool CImageButton::LoadImage(const QString& name, QImage& image)
{
    KesAccusoft kit;
    if (!kit.LoadImg(resourcePath(name)))
        return false;
    image = kit.image();
    // The caller's image stays untouched when loading fails, but a null picture is stored and also
    // counts as failure.
    return !image.isNull();
}

bool CImageButton::LoadImages(const QString& up, const QString& down, const QString& focus, const QString& disabled)
{
    bool ok = LoadImage(up, m_up);
    // The pairs hold references, so LoadImage writes straight into the members. An empty name is
    // skipped and its face keeps what it had; a failed one makes the result false but does not
    // stop the others from loading.
    for (const auto& [name, face] : {std::pair<const QString&, QImage&>{down, m_down},
                                     std::pair<const QString&, QImage&>{focus, m_focus},
                                     std::pair<const QString&, QImage&>{disabled, m_disabled}})
        if (!name.isEmpty() && !LoadImage(name, face))
            ok = false;
    update();
    return ok;
}

void CImageButton::SizeToContent()
{
    if (!m_up.isNull())
        resize(m_up.size());
}

QSize CImageButton::sizeHint() const { return m_up.isNull() ? QSize(98, 42) : m_up.size(); }

// The order sets the priority: pressed wins over focused, and focused over disabled. A state
// without its picture falls through to the next test. The returned reference points at a member
// and can be to a null image when the up face is missing.
const QImage& CImageButton::CurrentFace() const
{
    if (isDown() && !m_down.isNull())
        return m_down;
    if (hasFocus() && !m_focus.isNull())
        return m_focus;
    if (!isEnabled() && !m_disabled.isNull())
        return m_disabled;
    return m_up;
}

void CImageButton::paintEvent(QPaintEvent*)
{
    const QImage& face = CurrentFace();
    if (face.isNull())
        return;
    QPainter p(this);
    p.drawImage(QPoint(0, 0), face);
}

CDlgStartup::CDlgStartup(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(StringTable::text(57344));
    // The object name is also the stem of the face names: NEWBTN becomes NEWBTNU, NEWBTND, NEWBTNF
    // and NEWBTNX in OnInitDialog. Renaming an object therefore changes which pictures are loaded.
    m_cancel = new CImageButton(QStringLiteral("CANBTN"), tr("Cancel"), this);
    m_new = new CImageButton(QStringLiteral("NEWBTN"), tr("New animation"), this);
    m_open = new CImageButton(QStringLiteral("OPENBTN"), tr("Open an existing animation"), this);
    connect(m_new, &QAbstractButton::clicked, this, [this] { finish(New); });
    connect(m_open, &QAbstractButton::clicked, this, [this] { finish(Open); });
    connect(m_cancel, &QAbstractButton::clicked, this, [this] { finish(Cancel); });
    OnInitDialog();
}

void CDlgStartup::OnInitDialog()
{
    // Without its picture the dialog still works; only the background stays plain.
    CImageButton::LoadImage(QStringLiteral("SPLASHGRAPHIC"), m_picture);
    setFixedSize(kClientWidth, kClientHeight);
    for (CImageButton* b : {m_new, m_open, m_cancel}) {
        const QString name = b->objectName();
        b->LoadImages(name + QLatin1Char('U'), name + QLatin1Char('D'), name + QLatin1Char('F'),
                      name + QLatin1Char('X'));
        b->SizeToContent();
    }
    const int h = m_new->height();
    // Three buttons and two gaps of 4 are centred vertically. With a height of 42, y is (300 - 126
    // - 8) / 2 = 83, the buttons start at 83, 129 and 175, and 83 remain below. The first button's
    // height stands for all three.
    const int y = (kClientHeight - 3 * h - 8) / 2;
    m_new->move(10, y);
    m_open->move(10, y + h + 4);
    m_cancel->move(10, y + 2 * (h + 4));
}

void CDlgStartup::paintEvent(QPaintEvent*)
{
    if (m_picture.isNull())
        return;
    QPainter p(this);
    // Drawing into rect() stretches the picture to the client area, whatever its own size.
    p.drawImage(rect(), m_picture);
}

// Escape and the window's close button arrive here, so they give Cancel (2) and not
// QDialog::Rejected (0).
void CDlgStartup::reject() { finish(Cancel); }

void CDlgStartup::finish(int result)
{
    done(result);
    // The dialog is gone from the screen before the chosen action starts.
    KesWinApp::ProcessMessages();
}
