#pragma once

#include "project/CExprCompiler.h"

#include <QString>

// Checks a condition or value text: the text as an expression, and when
// that fails the same text as one quoted string, so that plain texts with
// operator characters become string constants.
class CExprValidator
{
public:
    bool Check(const QString& text);
    // The braced output of the last compile. Always true.
    bool GetCompiledText(QString& text) const;
    QString GetNormalizedText() const { return m_compiler.GetNormalizedText(); }
    CExprCompiler& compiler() { return m_compiler; }

private:
    CExprCompiler m_compiler;
};

// The value check every action value passes. For a method each argument
// between "," is checked and compiled on its own, otherwise the whole value.
// A failing piece shows the compiler's error and compiles to nothing. The
// normalised value (bare words quoted) is appended to `display`.
void NormalizeToDoValue(const QString& value, bool isMethod, QString& compiled, QString& display);
// One text: its braced compiled form, or empty (after the error message) when it fails.
QString NormalizeExpression(const QString& text, QString& display);
