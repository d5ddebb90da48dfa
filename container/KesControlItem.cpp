/*
 * Ties a page object to the live control it shows, through a site created in the document's
 * container. CreateControl has to succeed before drawing, sizing or interface queries can work;
 * until then those calls report failure. State moves through SerializeState, which passes the
 * object's storage to the control or, when there is no control, keeps a copy and returns it on
 * saving. For projects with an old file version, the font in the storage is rewritten before the
 * control gets to read it.
 */
#include "container/KesControlItem.h"

#include "container/KesContainerDoc.h"
#include "container/KesControlSite.h"
#include "container/KesObjectManager.h"
#include "platform/com/FontObject.h"
#include "platform/storage/KesPropertySet.h"
#include "platform/storage/Storage.h"

#include <QBuffer>
#include <QtEndian>

namespace {
// A static inside a function is built on first use, so a provider can be installed even during the
// start-up of other static objects. Until then the function is empty, which SerializeState tests
// before calling it.
std::function<quint32()>& versionProvider()
{
    static std::function<quint32()> p;
    return p;
}

// A data object's state transfer in the persisted-property-set format.
class KesPropsetTransfer
{
public:
    explicit KesPropsetTransfer(IOleObject* control)
    {
        m_dataObject = comQuery<IDataObject>(control);
        m_obtained = bool(m_dataObject);
        if (!m_obtained)
            return;
        QList<FormatEtc> formats;
        if (SUCCEEDED(m_dataObject->EnumFormatEtc(DATADIR_GET, &formats)))
            for (const FormatEtc& f : formats)
                if (f.format == persistPropsetFormatName())
                    m_hasFormat = true;
    }
    // Transfer uses m_dataObject without testing it, so this has to be true before Transfer is
    // called.
    bool IsReady() const { return m_obtained && m_hasFormat; }

    void Transfer(bool loading, Storage* storage)
    {
        QList<FormatEtc> formats;
        if (FAILED(m_dataObject->EnumFormatEtc(loading ? DATADIR_GET : DATADIR_SET, &formats)))
            return;
        for (const FormatEtc& f : formats) {
            if (f.format != persistPropsetFormatName())
                continue;
            FormatEtc format = f;
            // The offered format is copied and narrowed to a storage medium that points at the
            // caller's storage. SetData gets false as its release argument, so the storage stays
            // the caller's to release.
            format.tymed = TYMED_ISTORAGE;
            StorageMedium medium;
            medium.tymed = TYMED_ISTORAGE;
            medium.storage = storage;
            if (loading)
                m_dataObject->SetData(format, medium, false);
            else
                m_dataObject->GetDataHere(format, medium);
            return;
        }
        // Not offered in this direction: nothing moves.
    }

private:
    ComPtr<IDataObject> m_dataObject;
    bool m_obtained = false;
    bool m_hasFormat = false;
};

// The first bytes of a nested property's raw value, bounded by what is there.
QByteArray rawPrefix(const KesProperty& p, int n)
{
    // Padding with zeros lets the callers read a fixed width from a short value: one byte 05 asked
    // for as four becomes 05 00 00 00, which reads as 5 in little-endian order.
    return p.GetRawValue().left(n).leftJustified(n, '\0');
}
} // namespace

void KesControlItem::SetProjectFileVersionProvider(std::function<quint32()> provider)
{
    versionProvider() = std::move(provider);
}

KesControlItem::KesControlItem(KesContainerDoc* document, KesControlItemOwner* owner) : m_document(document), m_owner(owner) {}

KesControlItem::~KesControlItem()
{
    // The site points back at this item through m_item, so it is destroyed while the item still
    // exists.
    if (m_site) {
        m_site->Destroy();
        m_site.reset();
    }
}

bool KesControlItem::CreateControl(const CLSID& clsid, QRect& rect)
{
    // Noted before anything can fail, so GetStoredClassIdText still has the wanted class when no
    // control can be made.
    m_strRequestedClsid = clsid.toString();
    KesControlContainer* container = m_document ? m_document->GetContainer() : nullptr;
    if (!container)
        return false;
    m_site = makeComObject<KesControlSite>(container);
    // Set before the control is created, so the site can already reach its item during creation.
    m_site->m_item = this;
    if (FAILED(m_site->CreateControl(clsid, rect))) {
        m_site->Destroy();
        m_site.reset();
        return false;
    }
    m_site->FitRectToExtent(rect);
    m_strClsid = clsid.toString();
    // Has to be set before the manager is called below: QueryControlInterface gives null as long
    // as this pointer is null.
    m_controlObject = m_site->m_control.get();
    m_keptState.reset();
    if (KesObjectManager* manager = GetProjectObjectManager())
        manager->LoadClassTypeInfo(this);
    return true;
}

bool KesControlItem::Draw(QPainter* painter, const QRect& bounds, int aspect)
{
    return m_site && m_site->m_control && m_site->Draw(painter, bounds, aspect);
}

bool KesControlItem::SetExtent(const QRect& rect, KesHostWindow* view)
{
    if (!view || !m_site || !m_site->m_control)
        return false;
    QSize size = rect.size();
    // The control is activated for the resize and hidden again whether or not the new size was
    // accepted. Only the size of rect is used, and the view merely has to exist.
    m_site->DoVerb(OLEIVERB_INPLACEACTIVATE);
    const bool ok = m_site->SetExtent(size);
    m_site->DoVerb(OLEIVERB_HIDE);
    return ok;
}

HRESULT KesControlItem::DoVerb(qint32 verb)
{
    return m_site ? m_site->DoVerb(verb) : E_UNEXPECTED;
}

void* KesControlItem::QueryControlInterface(const IID& iid) const
{
    if (!m_site || !m_controlObject)
        return nullptr;
    // QueryControl casts the void pointer straight to the interface type, so it must hold exactly
    // that type; hence the cast to IUnknown. AddRef supplies the reference that QueryInterface
    // would have given.
    if (iid == IUnknown::IID_) {
        m_controlObject->AddRef();
        return static_cast<IUnknown*>(m_controlObject);
    }
    void* out = nullptr;
    if (FAILED(m_controlObject->QueryInterface(iid, &out)))
        return nullptr;
    return out;
}

void KesControlItem::SerializeState(bool loading, Storage* storage)
{
    if (!storage)
        return;
    if (!m_controlObject) {
        // No control to hand the state to: keep what was loaded, give it back when saved.
        if (loading) {
            m_keptState = Storage::create();
            storage->copyTo(*m_keptState);
        } else if (m_keptState) {
            m_keptState->copyTo(*storage);
        }
        return;
    }
    KesPropsetTransfer transfer(m_controlObject);
    // A control that does not offer the property set format neither loads nor saves here, and the
    // storage stays as it is.
    if (!transfer.IsReady())
        return;
    // The upgrade changes the storage itself and so must come before the transfer. A version of
    // 0x1FFFF is upgraded, 0x20000 is not.
    if (loading && versionProvider() && versionProvider()() < FontBlobVersion)
        UpgradeOldFontProperties(storage);
    transfer.Transfer(loading, storage);
}

void KesControlItem::ClearPropertyChanges()
{
    if (m_site)
        m_site->m_changes.clear();
}

bool KesControlItem::GetNextPropertyChange(DISPID& id)
{
    // Changes come out oldest first, each one once, so a caller can loop until false. On false, id
    // is left untouched.
    if (!m_site || m_site->m_changes.isEmpty())
        return false;
    id = m_site->m_changes.takeFirst();
    return true;
}

void KesControlItem::UpdateAllViews(void* sender)
{
    if (m_document)
        m_document->UpdateAllViews(sender, 0, this);
}

bool KesControlItem::OnPosRectChange(const QRect& newPosition)
{
    if (m_owner) {
        // Only the size is taken over: an item at (10, 20) sized 100 x 50 that is told (0, 0) with
        // 120 x 50 stays at (10, 20) and becomes 120 x 50. An equal size does not reach the owner
        // at all.
        const QRect r = m_owner->GetItemRect();
        if (r.size() != newPosition.size())
            m_owner->SetItemRect(QRect(r.topLeft(), newPosition.size()));
    }
    return true;
}

void UpgradeOldFontProperties(Storage* storage)
{
    StreamPtr stream = storage ? storage->openStream(QStringLiteral("Contents")) : nullptr;
    if (!stream)
        return;
    KesPropertySet set;
    if (!set.fromBytes(stream->data()) || set.GetCount() == 0)
        return;
    KesPropertySection* section = set.GetSection(0);
    const KesProperty* found = nullptr;
    for (const KesProperty& p : section->GetProperties()) {
        if (p.GetType() == PropVt::VT_NESTED_SET && section->GetName(p.GetID()).compare(QLatin1String("Font"), Qt::CaseInsensitive) == 0) {
            found = &p;
            break;
        }
    }
    if (!found)
        return;
    bool ok = false;
    const QByteArray block = found->toBlob(&ok); // the count is checked against the bytes there
    if (!ok)
        return;
    // The id and the bytes are taken out first, because found points into the section's own list
    // and must not be used after Remove.
    const quint32 id = found->GetID();
    KesPropertySet nested;
    const bool nestedRead = nested.fromBytes(block);
    section->Remove(id);

    FontDesc d;
    // A font without a weight entry keeps 0 here. The fields are matched by lower-cased name, so
    // their order in the set does not matter.
    d.weight = 0;
    if (nestedRead && nested.GetCount() > 0) {
        const KesPropertySection* ns = nested.GetSection(0);
        for (const KesProperty& p : ns->GetProperties()) {
            const QString name = ns->GetName(p.GetID()).toLower();
            if (name == QLatin1String("name")) {
                const QByteArray raw = p.GetRawValue();
                // The value is a four-byte count followed by the characters, and the count is
                // capped by the bytes present. For count 6 and "Arial" with a closing zero, the
                // cut at the zero leaves "Arial".
                const quint32 count = raw.size() >= 4 ? qFromLittleEndian<quint32>(raw.constData()) : 0;
                QByteArray chars = raw.mid(4, int(qMin<qint64>(count, raw.size() - 4)));
                const int nul = chars.indexOf('\0');
                if (nul >= 0)
                    chars.truncate(nul);
                d.faceName = ns->decodeText(chars).left(31);
            } else if (name == QLatin1String("size")) {
                // Sizes are points times 10000, as in CreateAmbientFont: the bytes 44 42 01 00
                // read as 82500, or 8.25 points. Bytes after the fourth are ignored.
                d.size = qFromLittleEndian<quint32>(rawPrefix(p, 4).constData());
            } else if (name == QLatin1String("weight")) {
                d.weight = qFromLittleEndian<quint16>(rawPrefix(p, 2).constData());
            } else if (name == QLatin1String("charset")) {
                d.charset = quint8(rawPrefix(p, 1)[0]);
            } else if (name == QLatin1String("italic")) {
                d.italic = rawPrefix(p, 1)[0] != 0;
            } else if (name == QLatin1String("underline")) {
                d.underline = rawPrefix(p, 1)[0] != 0;
            } else if (name == QLatin1String("strikethrough")) {
                d.strikethrough = rawPrefix(p, 1)[0] != 0;
            }
        }
    }
    ComPtr<IFont> font = FontObject::create(d);
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    if (SUCCEEDED(OleSaveToStream(comQuery<IPersistStream>(font).get(), &buf)))
        section->SetBlob(id, buf.data());
    // The work so far was done on a set in memory, so the earlier returns leave the stream as it
    // was.
    stream->seek(0);
    stream->write(set.toBytes());
}
