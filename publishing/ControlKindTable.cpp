/*
 * Maps control class ids to their type names and keywords through one table, built at the first
 * call of rows() and kept until the program ends. find() hands out pointers into that table, so
 * they stay valid and are not to be deleted. Several ids can share a type name and keyword, as
 * Audio and Audio2 do, so a type name does not lead back to one id.
 */
#include "publishing/ControlKindTable.h"

#include "controls/BuiltinClassIds.h"

const QList<ControlKindRow>& ControlKindTable::rows()
{
    using namespace BuiltinClassIds;
    auto row = [](const char* id, const char* type, const char* keyword) {
        return ControlKindRow{QString::fromLatin1(id), QString::fromLatin1(type), QString::fromLatin1(keyword)};
    };
    static const QList<ControlKindRow> table{
        row(Audio, "Audio", "OBJ_AUDIO"),
        row(Audio2, "Audio", "OBJ_AUDIO"),
        row(Browser, "Browser", "OBJ_BROWSER"),
        row(Cgi, "Cgi", "OBJ_CGI"),
        row(CheckBox, "CheckBox", "OBJ_CHECKBOX"),
        row(ComboBox, "ComboBox", "OBJ_COMBOBOX"),
        row(ComboBox2, "ComboBox", "OBJ_COMBOBOX"),
        row(ComboBox3, "ComboBox", "OBJ_COMBOBOX"),
        row(Graphic, "Graphic", "OBJ_GRAPHIC"),
        row(HotSpot, "HotSpot", "OBJ_HOTSPOT"),
        row(ListBox, "ListBox", "OBJ_LB"),
        row(Movie, "Movie", "OBJ_MOVIE"),
        row(PictBtn, "PictBtn", "OBJ_PICTBTN"),
        row(PushBtn, "PushBtn", "OBJ_PUSHBTN"),
        row(RadioBtn, "RadioBtn", "OBJ_RADIOBTN"),
        row(Text, "Text", "OBJ_TEXTFIELD"),
        row(BitText, "BitText", "OBJ_BITTEXT"),
        row(Timer, "Timer", "OBJ_TIMER"),
        row(Java, "Java", "OBJ_JAVA"),
        row(ImageStrip, "ImageStrip", "OBJ_IMAGESTRIP"),
        row(Data, "Data", "OBJ_DATA"),
        row(Mail, "Mail", "OBJ_MAIL"),
        row(Ftp, "Ftp", "OBJ_FTP"),
        row(Animator, "Animator", "OBJ_ANIMATOR"),
        row("", "UnknownObj", ""),
    };
    return table;
}

const ControlKindRow* ControlKindTable::find(const QString& clsidText)
{
    // The loop variable must be a reference, since its address is returned. An empty id matches
    // the last row and gives "UnknownObj" with an empty keyword; an id that is not listed gives
    // null.
    for (const ControlKindRow& r : rows())
        if (r.clsidText.compare(clsidText, Qt::CaseInsensitive) == 0)
            return &r;
    return nullptr;
}

QString ControlKindTable::animatorClsid()
{
    return QString::fromLatin1(BuiltinClassIds::Animator);
}

QString ControlKindTable::imageStripClsid()
{
    return QString::fromLatin1(BuiltinClassIds::ImageStrip);
}

QString ControlKindTable::graphicClsid()
{
    return QString::fromLatin1(BuiltinClassIds::Graphic);
}
