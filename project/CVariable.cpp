#include "project/CVariable.h"

#include "platform/StringTable.h"
#include "project/EventStrings.h"

#include <QStringList>

namespace {
QString escapeField(const QString& field)
{
    QString out = field;
    out.replace(QLatin1Char('|'), QStringLiteral("\\|"));
    return out;
}

bool isAsciiLetter(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'));
}
bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
}

void CVariable::GetText(QString& text) const
{
    text = escapeField(m_strName) + QLatin1Char('|') + escapeField(m_strValue) + QLatin1Char('|') + escapeField(m_strComment);
}

bool CVariable::SetFromText(const QString& text)
{
    QStringList fields{QString()};
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\') && i + 1 < text.size() && text[i + 1] == QLatin1Char('|')) {
            fields.last() += QLatin1Char('|');
            ++i;
        } else if (c == QLatin1Char('|')) {
            fields.append(QString());
        } else {
            fields.last() += c;
        }
    }
    m_strName = fields.value(0);
    m_strValue = fields.value(1);
    m_strComment = fields.value(2);
    return true;
}

bool CheckVariableName(const QString& name, QString* message)
{
    EventStrings::load();
    int id = 0;
    if (name.isEmpty()) {
        id = EventStrings::IDS_NAME_EMPTY;
    } else if (name.size() > 128) {
        id = EventStrings::IDS_NAME_TOO_LONG;
    } else {
        bool ok = isAsciiLetter(name[0]);
        for (int i = 1; ok && i < name.size(); ++i)
            ok = isAsciiLetter(name[i]) || isAsciiDigit(name[i]) || name[i] == QLatin1Char('_');
        if (!ok)
            id = EventStrings::IDS_BAD_VARIABLE_NAME;
    }
    if (id && message)
        *message = StringTable::text(id);
    return id == 0;
}

void CVariableList::DeleteAll()
{
    qDeleteAll(*this);
    clear();
}

CVariable* CVariableList::FindVariable(const QString& name) const
{
    const QString wanted = name.trimmed();
    for (CVariable* v : *this)
        if (v->m_strName.compare(wanted, Qt::CaseInsensitive) == 0)
            return v;
    return nullptr;
}

bool CVariableList::HasVariable(const QString& name) const { return FindVariable(name) != nullptr; }

int CVariableList::AddVariable(const QString& name, const QString& value, const QString& comment)
{
    append(new CVariable(name, value, comment));
    return int(size()) - 1;
}

bool CVariableList::RenameVariable(const QString& oldName, const QString& newName)
{
    for (CVariable* v : std::as_const(*this))
        if (v->m_strName == oldName) {
            v->m_strName = newName;
            return true;
        }
    return false;
}

void CVariableList::RemoveVariable(const QString& name)
{
    for (int i = 0; i < size(); ++i)
        if (at(i)->m_strName == name) {
            delete takeAt(i);
            return;
        }
}

QStringList CVariableList::GetTexts() const
{
    QStringList texts;
    for (const CVariable* v : *this)
        texts << v->GetText();
    return texts;
}

void CVariableList::SetFromTexts(const QStringList& texts)
{
    DeleteAll();
    for (const QString& text : texts) {
        if (text.isEmpty())
            continue;
        auto* v = new CVariable;
        v->SetFromText(text);
        append(v);
    }
}
