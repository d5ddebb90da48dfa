/*
 * Builds the fixed table of built-in control kinds and answers lookups in it. Each entry is one
 * chain of calls on a KindBuilder, which fills a ControlKind step by step until done() numbers the
 * stored properties and returns a copy. The table is built on the first ControlKinds::all() and
 * lives as long as the process, so lookups can return pointers into it. Call order matters:
 * dispids, stored ids and the fallback default property follow from it. description() presents the
 * same members, under the same dispids, as one incoming and one event interface.
 */
#include "controls/ControlKinds.h"

#include "controls/BuiltinClassIds.h"

#include <mutex>

namespace {

// Helper kinds the editor's value cells use.
enum Helper { EditValue = 0, FileHelper = 1, ColourHelper = 2, FontHelper = 3, TrueFalse = 4, DropList = 5, ObjectList = 12, PasswordHelper = 14 };

const QString GraphicsFolder = QStringLiteral("graphics\\");
const QString AudioFolder = QStringLiteral("audio\\");
const QString ImageFilter = QStringLiteral("Images (*.gif;*.jpg;*.bmp;*.png)|*.gif;*.jpg;*.jpeg;*.bmp;*.png|All Files (*.*)|*.*||");
const QString AudioFilter = QStringLiteral("Audio (*.au;*.wav)|*.au;*.wav|All Files (*.*)|*.*||");
const QString MovieFilter = QStringLiteral("Movies (*.avi;*.mpg)|*.avi;*.mpg|All Files (*.*)|*.*||");
const QString AnimationFilter = QStringLiteral("Animations (*.pva)|*.pva||");
const QString DataFilter = QStringLiteral("Data Files (*.txt;*.dat)|*.txt;*.dat|All Files (*.*)|*.*||");

// Every step returns the builder itself, so a chain runs on one temporary that dies at the end of
// the statement. That is why done() comes last and returns the kind by value.
struct KindBuilder {
    ControlKind k;
    // Next dispid for a property without a stock id. Stock properties use no number up: in
    // CheckBox, Text and Value get 1 and 2, the colours and font keep their negative ids, and
    // DragDropTarget goes on with 3.
    DISPID nextId = 1;

    KindBuilder(const char* type, std::initializer_list<const char*> ids, int bitmap, QSize size, ControlLook look)
    {
        k.typeName = QString::fromLatin1(type);
        for (const char* id : ids)
            k.clsids.append(Guid::fromString(QString::fromLatin1(id)));
        // Ends in .1 because this is the ProgID of the first class id; registration numbers the
        // aliases from .2 on.
        k.progId = QStringLiteral("Morvane.%1.1").arg(k.typeName);
        k.displayName = QStringLiteral("Morvane %1 Control").arg(k.typeName);
        k.bitmapId = bitmap;
        k.defaultSize = size;
        k.look = look;
        // Needs at least one class id, because first() must not be called on an empty list. All
        // aliases of a kind share this type library.
        k.typeLibId = k.clsids.first();
        k.typeLibId.data2 = 0x7A10; // the library of each kind differs from its class id in one field
    }
    KindBuilder& prop(const char* name, VARTYPE type, const char* def, int helper = EditValue, DISPID std = 0)
    {
        ControlPropertyDef p;
        p.name = QString::fromLatin1(name);
        // 0 stands for no stock id. Inserting a property in mid-chain renumbers the later ones
        // that have none.
        p.dispid = std ? std : nextId++;
        p.type = type;
        p.defaultText = QString::fromLatin1(def);
        p.helperKind = helper;
        // -1 is how COM writes a true VT_BOOL (VARIANT_TRUE, all bits set), so the offered value
        // is not 1.
        if (type == VT_BOOL && helper == TrueFalse)
            p.predefined = {{QStringLiteral("True"), -1}, {QStringLiteral("False"), 0}};
        k.properties.append(p);
        return *this;
    }
    KindBuilder& choice(const char* name, const char* def, std::initializer_list<const char*> names)
    {
        prop(name, VT_I4, def, DropList);
        // Values are positions in the list, from 0: for Alignment, Left is 0, Center 1 and Right
        // 2. A new name belongs at the end, or values already saved would come to mean another
        // choice.
        qint32 v = 0;
        for (const char* n : names)
            k.properties.last().predefined.append({QString::fromLatin1(n), v++});
        return *this;
    }
    KindBuilder& colours(const char* back = "16777215", const char* fore = "0")
    {
        // -501 and -513 are the standard OLE dispids for back and fore colour, by which a host can
        // find them on any control. The default 16777215 is 0xFFFFFF, white.
        prop("BackColor", VT_UI4, back, ColourHelper, -501);
        return prop("ForeColor", VT_UI4, fore, ColourHelper, -513);
    }
    KindBuilder& font() { return prop("Font", VT_DISPATCH, "", FontHelper, -512); }
    KindBuilder& file(const QString& filter, const QString& folder)
    {
        // A kind has room for one filter and one subfolder, so a second call would replace both
        // and add another FileName.
        k.fileFilter = filter;
        k.contentSubfolder = folder;
        return prop("FileName", VT_BSTR, "", FileHelper);
    }
    KindBuilder& drag()
    {
        prop("DragDropTarget", VT_BOOL, "False", TrueFalse);
        return prop("CanBeDraggedTo", VT_BSTR, "", ObjectList);
    }
    KindBuilder& effect() { return prop("displayEffect", VT_BSTR, ""); }
    KindBuilder& method(const char* name, std::initializer_list<std::pair<const char*, VARTYPE>> params = {}, qint16 optional = 0)
    {
        ControlMemberDef m;
        m.name = QString::fromLatin1(name);
        // The list size before the append gives the number, so in Audio Play is 0x100 and Stop
        // 0x101. Starting at 0x100 keeps methods clear of the property dispids, which count from 1
        // in the same interface.
        m.dispid = 0x100 + DISPID(k.methods.size());
        for (const auto& p : params)
            m.params.append({QString::fromLatin1(p.first), p.second});
        m.optionalCount = optional;
        k.methods.append(m);
        return *this;
    }
    KindBuilder& event(const char* name, std::initializer_list<std::pair<const char*, VARTYPE>> params = {})
    {
        ControlMemberDef e;
        e.name = QString::fromLatin1(name);
        e.dispid = 0x200 + DISPID(k.events.size());
        for (const auto& p : params)
            e.params.append({QString::fromLatin1(p.first), p.second});
        k.events.append(e);
        return *this;
    }
    KindBuilder& invisible()
    {
        k.invisibleAtRunTime = true;
        return *this;
    }
    KindBuilder& defaultProperty(const char* name)
    {
        k.defaultProperty = QString::fromLatin1(name);
        return *this;
    }
    ControlKind done()
    {
        // Stored ids follow the persisted set's own bookkeeping ids; 268 stays free.
        quint32 id = 260;
        // Ids rise in chain order. The Text kind has ten properties: the first eight, Text to
        // displayEffect, take 260 to 267, then DragDropTarget gets 269 and CanBeDraggedTo 270.
        for (ControlPropertyDef& p : k.properties) {
            if (id == ControlKinds::StoredReserved)
                ++id;
            p.storedId = id++;
        }
        // Without an explicit choice the first property in the chain becomes the default, such as
        // FileName for Audio. A kind with no properties keeps an empty name.
        if (k.defaultProperty.isEmpty() && !k.properties.isEmpty())
            k.defaultProperty = k.properties.first().name;
        return k;
    }
};

// Default controls are written in this order too. Bitmap numbers must differ between kinds,
// because registration stores each palette image under its number.
QList<ControlKind> buildKinds()
{
    using namespace BuiltinClassIds;
    // Shared by the kinds drawn as an icon, which are exactly those marked invisible().
    const QSize icon(32, 32);
    QList<ControlKind> kinds;
    kinds << KindBuilder("Audio", {Audio, Audio2}, 1, icon, ControlLook::Icon)
                 .file(AudioFilter, AudioFolder).prop("AutoStart", VT_BOOL, "False", TrueFalse).prop("Loop", VT_BOOL, "False", TrueFalse)
                 .method("Play").method("Stop").event("PlayComplete").invisible().done();
    kinds << KindBuilder("Browser", {Browser}, 2, icon, ControlLook::Icon)
                 .prop("URL", VT_BSTR, "").prop("Target", VT_BSTR, "_self")
                 .method("Go", {{"URL", VT_BSTR}}, 1).invisible().done();
    kinds << KindBuilder("Cgi", {Cgi}, 3, icon, ControlLook::Icon)
                 .prop("URL", VT_BSTR, "").choice("Method", "0", {"GET", "POST"}).prop("Parameters", VT_BSTR, "")
                 .method("Submit").event("Response", {{"Result", VT_BSTR}}).invisible().done();
    kinds << KindBuilder("CheckBox", {CheckBox}, 4, QSize(100, 20), ControlLook::CheckBox)
                 .prop("Text", VT_BSTR, "CheckBox").prop("Value", VT_BOOL, "False", TrueFalse).colours().font().drag()
                 .event("Click").event("Change").done();
    // Items is named explicitly because the fallback would choose Text, the first property.
    kinds << KindBuilder("ComboBox", {ComboBox, ComboBox2, ComboBox3}, 5, QSize(120, 22), ControlLook::ComboBox)
                 .prop("Text", VT_BSTR, "").prop("Items", VT_BSTR, "").prop("ListIndex", VT_I4, "-1").colours().font().drag()
                 .method("AddItem", {{"Item", VT_BSTR}}).method("Clear").event("Change").defaultProperty("Items").done();
    kinds << KindBuilder("Graphic", {Graphic}, 6, QSize(100, 100), ControlLook::Picture)
                 .file(ImageFilter, GraphicsFolder).effect().prop("Stretch", VT_BOOL, "True", TrueFalse).colours().drag()
                 .event("Click").event("DragDrop", {{"Source", VT_BSTR}}).done();
    kinds << KindBuilder("HotSpot", {HotSpot}, 7, QSize(60, 40), ControlLook::HotSpot)
                 .prop("CursorName", VT_BSTR, "").drag()
                 .event("Click").event("MouseEnter").event("MouseExit").done();
    kinds << KindBuilder("ListBox", {ListBox}, 8, QSize(120, 80), ControlLook::ListBox)
                 .prop("Items", VT_BSTR, "").prop("ListIndex", VT_I4, "-1").prop("MultiSelect", VT_BOOL, "False", TrueFalse).colours().font().drag()
                 .method("AddItem", {{"Item", VT_BSTR}}).method("Clear").event("Change").done();
    kinds << KindBuilder("Movie", {Movie}, 9, QSize(160, 120), ControlLook::Picture)
                 .file(MovieFilter, GraphicsFolder).prop("AutoStart", VT_BOOL, "False", TrueFalse).prop("Loop", VT_BOOL, "False", TrueFalse)
                 .method("Play").method("Stop").event("PlayComplete").done();
    // DownFileName goes through prop() with the file helper, since a second file() would add
    // another FileName.
    kinds << KindBuilder("PictBtn", {PictBtn}, 10, QSize(80, 30), ControlLook::PictureButton)
                 .file(ImageFilter, GraphicsFolder).prop("DownFileName", VT_BSTR, "", FileHelper).prop("Text", VT_BSTR, "").colours().font().drag()
                 .event("Click").done();
    kinds << KindBuilder("PushBtn", {PushBtn}, 11, QSize(80, 26), ControlLook::Button)
                 .prop("Text", VT_BSTR, "Button").colours("12632256").font().drag()
                 .event("Click").done();
    kinds << KindBuilder("RadioBtn", {RadioBtn}, 12, QSize(100, 20), ControlLook::Radio)
                 .prop("Text", VT_BSTR, "Option").prop("Value", VT_BOOL, "False", TrueFalse).prop("GroupName", VT_BSTR, "").colours().font().drag()
                 .event("Click").done();
    kinds << KindBuilder("Text", {Text}, 13, QSize(120, 24), ControlLook::TextField)
                 .prop("Text", VT_BSTR, "").choice("Alignment", "0", {"Left", "Center", "Right"}).prop("ReadOnly", VT_BOOL, "False", TrueFalse)
                 .prop("MultiLine", VT_BOOL, "False", TrueFalse).colours().font().effect().drag()
                 .event("Change").done();
    kinds << KindBuilder("BitText", {BitText}, 14, QSize(160, 40), ControlLook::BitText)
                 .prop("Text", VT_BSTR, "Text").choice("Alignment", "0", {"Left", "Center", "Right"}).colours().font().effect()
                 .prop("Transparent", VT_BOOL, "True", TrueFalse).drag()
                 .event("Click").done();
    kinds << KindBuilder("Timer", {Timer}, 15, icon, ControlLook::Icon)
                 .prop("Interval", VT_I4, "1000").prop("AutoStart", VT_BOOL, "False", TrueFalse).prop("Repeat", VT_BOOL, "True", TrueFalse)
                 .method("Start").method("Stop").event("Timer").invisible().defaultProperty("Interval").done();
    kinds << KindBuilder("Java", {Java}, 16, QSize(120, 90), ControlLook::Picture)
                 .prop("ExtensionName", VT_BSTR, "").prop("Parameters", VT_BSTR, "")
                 .method("Call", {{"Name", VT_BSTR}, {"Argument", VT_BSTR}}, 1).event("Notify", {{"Message", VT_BSTR}}).done();
    kinds << KindBuilder("ImageStrip", {ImageStrip}, 17, QSize(100, 100), ControlLook::Picture)
                 .file(ImageFilter, GraphicsFolder).prop("NumberOfCells", VT_I4, "1").prop("NumberOfRows", VT_I4, "1")
                 .prop("CurrentCell", VT_I4, "0").prop("FrameDelay", VT_I4, "100").prop("AutoStart", VT_BOOL, "False", TrueFalse)
                 .prop("Loop", VT_BOOL, "True", TrueFalse).effect().drag()
                 .method("Play").method("Stop").method("ShowCell", {{"Cell", VT_I4}}).event("PlayComplete").event("Click").done();
    kinds << KindBuilder("Data", {Data}, 18, icon, ControlLook::Icon)
                 .file(DataFilter, GraphicsFolder).prop("Fields", VT_BSTR, "")
                 .method("Load").method("Save").event("Loaded").invisible().done();
    kinds << KindBuilder("Mail", {Mail}, 19, icon, ControlLook::Icon)
                 .prop("Address", VT_BSTR, "").prop("Subject", VT_BSTR, "").prop("Body", VT_BSTR, "")
                 .method("Send").event("Sent").invisible().done();
    kinds << KindBuilder("Ftp", {Ftp}, 20, icon, ControlLook::Icon)
                 .prop("Host", VT_BSTR, "").prop("UserName", VT_BSTR, "").prop("Password", VT_BSTR, "", PasswordHelper)
                 .prop("RemoteFolder", VT_BSTR, "")
                 .method("Upload", {{"FileName", VT_BSTR}}).method("Download", {{"FileName", VT_BSTR}}).event("TransferComplete").invisible().done();
    // Held in a variable because the builder has no step for extraEventsProperty, which is set on
    // the finished kind below. The null folder leaves contentSubfolder empty although the kind has
    // a file.
    ControlKind animator = KindBuilder("Animator", {Animator}, 21, QSize(200, 150), ControlLook::Picture)
                               .file(AnimationFilter, QString()).prop("AutoStart", VT_BOOL, "True", TrueFalse).prop("Loop", VT_BOOL, "True", TrueFalse)
                               .prop("EventNames", VT_BSTR, "")
                               .method("Play").method("Stop").method("GotoFrame", {{"Frame", VT_I4}}).event("AnimationComplete").done();
    animator.extraEventsProperty = QStringLiteral("EventNames");
    kinds << animator;
    return kinds;
}

} // namespace

const ControlPropertyDef* ControlKind::property(DISPID id) const
{
    // The result points into this kind's own list, so it lives no longer than the kind. Method and
    // event ids are not searched.
    for (const ControlPropertyDef& p : properties)
        if (p.dispid == id)
            return &p;
    return nullptr;
}

const ControlPropertyDef* ControlKind::propertyByName(const QString& name) const
{
    for (const ControlPropertyDef& p : properties)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

// Builds a new description at each call. It uses the first class id throughout, so aliases do not
// show up in it.
std::shared_ptr<const ClassDescription> ControlKind::description() const
{
    auto incoming = std::make_shared<InterfaceDescription>();
    incoming->name = QStringLiteral("_D") + typeName;
    incoming->iid = clsids.first();
    // Both interface ids are the class id with one field replaced, 0x7A11 here and 0x7A12 for the
    // events. The type library id changes data2 instead, which keeps the derived ids apart.
    incoming->iid.data3 = 0x7A11;
    for (const ControlPropertyDef& p : properties)
        incoming->vars.append({p.dispid, p.type, p.name});
    for (const ControlMemberDef& m : methods) {
        FuncDescription f;
        f.memid = m.dispid;
        f.name = m.name;
        f.params = m.params;
        f.optionalCount = m.optionalCount;
        incoming->funcs.append(f);
    }
    auto source = std::make_shared<InterfaceDescription>();
    source->name = QStringLiteral("_D") + typeName + QStringLiteral("Events");
    source->iid = clsids.first();
    source->iid.data3 = 0x7A12;
    for (const ControlMemberDef& e : events) {
        FuncDescription f;
        f.memid = e.dispid;
        f.name = e.name;
        f.params = e.params;
        source->funcs.append(f);
    }
    auto c = std::make_shared<ClassDescription>();
    c->clsid = clsids.first();
    c->name = typeName;
    c->interfaces.append({IMPLTYPEFLAG_FDEFAULT, incoming});
    // The source flag marks an interface the control calls out on rather than implements. Both
    // carry the default flag, since each direction has its own default.
    c->interfaces.append({IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE, source});
    return c;
}

const QList<ControlKind>& ControlKinds::all()
{
    // A function-local static is built once, on first use, even when threads race to it. The list
    // never changes afterwards, so pointers to its kinds stay valid.
    static const QList<ControlKind> kinds = buildKinds();
    return kinds;
}

const ControlKind* ControlKinds::find(const CLSID& clsid)
{
    // Looking through all class ids makes an alias find its kind: Audio2 leads to the Audio entry.
    for (const ControlKind& k : all())
        if (k.clsids.contains(clsid))
            return &k;
    return nullptr;
}

const ControlKind* ControlKinds::findByTypeName(const QString& typeName)
{
    for (const ControlKind& k : all())
        if (k.typeName.compare(typeName, Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}
