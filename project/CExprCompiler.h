#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class CDocPage;
class CDocProject;
class CVariableList;

// Compiles a condition or value text into the tagged token text the applet
// evaluates. Pieces are put in front of what was produced so far, so read
// from its end the output is the postfix sequence of the expression.
class CExprCompiler
{
public:
    // Binds to the current project and its variables (none without a project).
    CExprCompiler();
    CExprCompiler(const CExprCompiler&) = delete;
    CExprCompiler& operator=(const CExprCompiler&) = delete;

    void Compile(const QString& text);
    // '0' after a successful compile, else the letter of the error.
    char GetStatus() const { return m_status; }
    // A line feed, the error's message, a line feed and the trimmed source.
    QString GetErrorText();
    QString GetOutput() const { return m_output; }
    // The output between braces, or empty when there is none.
    QString GetBracedOutput() const;
    // The source with every bare word that became a string put in double quotes.
    QString GetNormalizedText() const { return m_normalized; }

    // The page document shown in the main frame's active child window; the
    // editor installs it. Without one every "object.property" text counts as
    // a reference.
    static void SetActivePageProvider(std::function<CDocPage*()> provider);
    static CDocPage* ActivePage();
    // True when the reader takes the start of `text` for a constant (the
    // texts of true and false, in any case) before it could read a name.
    static bool StartsWithConstant(const QString& text);

private:
    enum class OpResult { Operator, End, Error };

    bool parseExpression();
    bool parseOperand();
    bool parseFunctionCall(const QString& name);
    OpResult readOperator(char& code);
    void skipBlanks();
    void put(const QString& piece) { m_output.prepend(piece); }
    void putOperand(char kind, QString text);
    void popTo(char code);
    void quoteWord(const QString& word);
    bool isVariable(const QString& name) const;
    bool isObjectPropertyReference(const QString& text) const;
    void fail(char status) { m_status = status; }
    static int precedence(char code);

    QString m_source;
    QString m_output;
    QByteArray m_stack;
    QString m_errorText;
    const CVariableList* m_pVariables = nullptr;
    CDocProject* m_pProject = nullptr;
    int m_pos = 0;
    int m_len = 0;
    int m_identStart = 0;
    int m_insertedQuotes = 0;
    QString m_normalized;
    char m_status = '0';
    // Nesting of operands now being read; bounded so that a pathological text cannot exhaust the stack.
    int m_depth = 0;
};
