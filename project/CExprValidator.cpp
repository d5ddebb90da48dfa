/*
 * Runs texts through the compiler and gathers their compiled and display forms; Check must come
 * first, since the other calls read what its last compile left behind.
 */
#include "project/CExprValidator.h"

#include "platform/MessageService.h"

bool CExprValidator::Check(const QString& text)
{
    m_compiler.Compile(text);
    if (m_compiler.GetStatus() == '0')
        return true;
    // For example, 50% off fails as an expression at '%', then compiles as "S7 50% off ". This
    // second try can fail only when the text holds a double quote or ends in a backslash.
    m_compiler.Compile(QLatin1Char('"') + text + QLatin1Char('"'));
    return m_compiler.GetStatus() == '0';
}

bool CExprValidator::GetCompiledText(QString& text) const
{
    text = m_compiler.GetBracedOutput();
    return true;
}

QString NormalizeExpression(const QString& text, QString& display)
{
    CExprValidator validator;
    if (!validator.Check(text)) {
        Messages::boxText(validator.compiler().GetErrorText(), MB_OK | MB_ICONSTOP);
        return QString();
    }
    QString compiled;
    validator.GetCompiledText(compiled);
    display += validator.GetNormalizedText();
    return compiled;
}

void NormalizeToDoValue(const QString& value, bool isMethod, QString& compiled, QString& display)
{
    if (!isMethod) {
        compiled = NormalizeExpression(value, display);
        return;
    }
    compiled.clear();
    QString rest = value;
    // A comma inside a quoted argument belongs to that argument.
    const auto argumentEnd = [](const QString& text) {
        bool quoted = false;
        for (int i = 0; i < text.size(); ++i) {
            if (text[i] == QLatin1Char('"'))
                quoted = !quoted;
            else if (text[i] == QLatin1Char(',') && !quoted)
                return i;
        }
        return -1;
    };
    // For 1,"a,b" the result is {I1 },{S3 a,b }. An empty argument between commas compiles to
    // nothing but keeps its comma, while one after a last comma is dropped.
    for (;;) {
        const int comma = argumentEnd(rest);
        const QString piece = comma < 0 ? rest : rest.left(comma);
        rest = comma < 0 ? QString() : rest.mid(comma + 1);
        compiled += NormalizeExpression(piece, display);
        if (rest.isEmpty())
            break;
        compiled += QLatin1Char(',');
        display += QLatin1Char(',');
    }
}
