/*
 * Answers what controls ask of their container: a window handle and the ambient properties that
 * set their default look. OnNewDocument has to run first, because SetHostWindow stores the window
 * in the container object and does nothing while there is none. The host window then feeds
 * GetWindow and, on the first font request, CreateAmbientFont, whose result is kept for later
 * requests.
 */
#include "container/KesContainerDoc.h"

#include "container/KesControlSite.h"

#include <QFontDatabase>
#include <QLocale>

const QString KesControlContainer::ScaleUnitsName = QStringLiteral("Pixel");

KesContainerDoc::~KesContainerDoc() = default;

bool KesContainerDoc::OnNewDocument()
{
    // A second call replaces the container, and the new one starts without a host window, so
    // SetHostWindow has to follow again.
    m_container = makeComObject<KesControlContainer>();
    return bool(m_container);
}

void KesContainerDoc::SetHostWindow(KesHostWindow* window)
{
    if (m_container)
        m_container->m_hostWindow = window;
}

void KesContainerDoc::UpdateAllViews(void*, int, void*) {}

HRESULT KesControlContainer::GetWindow(WindowHandle* window)
{
    if (!window)
        return E_POINTER;
    *window = m_hostWindow ? m_hostWindow->handle() : 0;
    // The handle is written on failure too: without a host window the caller gets 0 together with
    // E_FAIL.
    return m_hostWindow ? S_OK : E_FAIL;
}

HRESULT KesControlContainer::EnumObjects(quint32, QList<IUnknown*>* objects)
{
    if (objects)
        objects->clear();
    return E_NOTIMPL; // the document's controls are not offered for enumeration
}

void KesControlContainer::CreateAmbientFont(const std::optional<QFont>& font)
{
    const QFont f = font ? *font : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    const int dpiY = m_hostWindow && m_hostWindow->logicalDpiY() > 0 ? m_hostWindow->logicalDpiY() : ScreenMetrics::logicalDpiY();
    // The font's height in pixels, then points times 10000 through the window's resolution.
    const int height = f.pixelSize() > 0 ? f.pixelSize() : qRound(f.pointSizeF() * dpiY / 72.0);
    FontDesc d = CFontDispatch::fromQFont(f);
    // Going through whole pixels can shift the size: at 96 dpi, 9 points are 12 pixels and give
    // 90000, while 10 points round to 13 pixels and give 97500, which is 9.75 points. The product
    // is formed in 64 bits so that it cannot overflow an int.
    d.size = qint64(qAbs(height)) * 720000 / dpiY;
    m_ambientFont = FontObject::create(d);
}

bool KesControlContainer::OnAmbientProperty(KesControlSite*, DISPID id, Variant* result)
{
    switch (id) {
    case DISPID_AMBIENT_APPEARANCE:
        *result = Variant::fromInt(1, VT_I2);
        return true;
    case DISPID_AMBIENT_AUTOCLIP:
    case DISPID_AMBIENT_SUPPORTSMNEMONICS:
    case DISPID_AMBIENT_USERMODE:
    case DISPID_AMBIENT_MESSAGEREFLECT:
        *result = Variant::fromBool(true);
        return true;
    case DISPID_AMBIENT_DISPLAYASDEFAULT:
    case DISPID_AMBIENT_SHOWHATCHING:
    case DISPID_AMBIENT_SHOWGRABHANDLES:
    case DISPID_AMBIENT_UIDEAD:
        *result = Variant::fromBool(false);
        return true;
    case DISPID_AMBIENT_SCALEUNITS:
        *result = Variant(ScaleUnitsName);
        return true;
    case DISPID_AMBIENT_LOCALEID:
        *result = Variant::fromInt(qint64(QLocale::system().language()), VT_I4);
        return true;
    case DISPID_AMBIENT_DISPLAYNAME:
        *result = Variant(QString());
        return true;
    case DISPID_AMBIENT_FORECOLOR:
    case DISPID_AMBIENT_BACKCOLOR:
        // The first request for either colour settles both, black on white, so that the two
        // answers fit together. Only the background is tested for the undecided mark.
        if (m_backColor == 0xFFFFFFFFu) {
            m_backColor = 0xFFFFFF;
            m_foreColor = 0;
        }
        *result = Variant::fromInt(qint32(id == DISPID_AMBIENT_BACKCOLOR ? m_backColor : m_foreColor), VT_I4);
        return true;
    case DISPID_AMBIENT_FONT:
        if (!m_ambientFont && m_hostWindow)
            CreateAmbientFont(m_hostWindow->font());
        if (!m_ambientFont)
            return false;
        *result = Variant::fromDispatch(comQuery<IDispatch>(m_ambientFont).get());
        return true;
    default:
        return false;
    }
}
