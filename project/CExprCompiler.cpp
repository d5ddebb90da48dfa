/*
 * Translates an expression text into tagged tokens in one left-to-right pass, using an operator
 * stack instead of a tree. Compile resets the state, puts plain texts out as one string and
 * otherwise lets parseExpression alternate between parseOperand and readOperator; parentheses and
 * function arguments recurse back into it. These readers share the position, the stack and the
 * output, where a new piece goes in front of the earlier ones. A failing reader records its letter
 * in m_status and stops at once, and its callers must pass the failure on unchanged.
 */
#include "project/CExprCompiler.h"

#include "platform/StringTable.h"
#include "project/CDocPage.h"
#include "project/CDocProject.h"
#include "project/CDrawObj.h"
#include "project/CVariableList.h"
#include "project/EventStrings.h"

namespace {
std::function<CDocPage*()>& activePageProvider()
{
    static std::function<CDocPage*()> p;
    return p;
}

struct Keywords {
    QString length, random, round, upper, lower, extract, contains, falseText, trueText;
};

const Keywords& keywords()
{
    static const Keywords k = [] {
        EventStrings::load();
        return Keywords{StringTable::text(EventStrings::IDS_FN_LENGTH),   StringTable::text(EventStrings::IDS_FN_RANDOM),
                        StringTable::text(EventStrings::IDS_FN_ROUND),    StringTable::text(EventStrings::IDS_FN_UPPER),
                        StringTable::text(EventStrings::IDS_FN_LOWER),    StringTable::text(EventStrings::IDS_FN_EXTRACT),
                        StringTable::text(EventStrings::IDS_FN_CONTAINS), StringTable::text(EventStrings::IDS_CONST_FALSE),
                        StringTable::text(EventStrings::IDS_CONST_TRUE)};
    }();
    return k;
}

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }
bool isLetter(QChar c) { return c.isLetter(); }
bool isBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
QString hex(int n) { return QString::number(n, 16).toUpper(); }

bool objectHasProperty(CDrawObj* obj, const QString& property)
{
    QStringList names;
    obj->ListPropertyNames(names);
    for (const QString& n : std::as_const(names))
        if (n.compare(property, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// A family name is accepted with any property, because `property` is not looked at in that case.
// An object must match by name and also list the property, both regardless of case.
bool pageHasReference(const CDocPage* page, const QString& object, const QString& property)
{
    if (page->HasFamilyName(object))
        return true;
    for (CDrawObj* obj : page->objects())
        if (obj->GetName().compare(object, Qt::CaseInsensitive) == 0 && objectHasProperty(obj, property))
            return true;
    return false;
}
}

namespace {
// The constants are read wherever their text starts, whatever follows it.
bool startsWith(QStringView text, const QString& constant)
{
    // An empty constant would match every text and be taken without moving the position, hence the
    // first test.
    return !constant.isEmpty() && text.left(constant.size()).compare(constant, Qt::CaseInsensitive) == 0;
}
}

bool CExprCompiler::StartsWithConstant(const QString& text)
{
    const Keywords& k = keywords();
    return startsWith(text, k.trueText) || startsWith(text, k.falseText);
}

void CExprCompiler::SetActivePageProvider(std::function<CDocPage*()> provider) { activePageProvider() = std::move(provider); }

CDocPage* CExprCompiler::ActivePage() { return activePageProvider() ? activePageProvider()() : nullptr; }

// Keeps plain pointers into the project that is current now, so a compiler must not outlive that
// project. The active page, in contrast, is asked for at each reference check.
CExprCompiler::CExprCompiler()
{
    keywords();
    m_pProject = CDocProject::GetCurrent();
    if (m_pProject)
        m_pVariables = &m_pProject->m_variables;
}

// A higher number binds tighter. '/' ranks above '*' and '-' above '+', so 2*6/3 is grouped as
// 2*(6/3) and 5+4-3 as 5+(4-3). '{' marks an open bracket and ranks below every operator, so the
// popping loop in parseExpression stops there without a separate test.
int CExprCompiler::precedence(char code)
{
    switch (code) {
    case '/': return 9;
    case '*': return 8;
    case '-': return 7;
    case '+':
    case 'C': return 6;
    case '=':
    case '#':
    case '<':
    case '>':
    case 'L':
    case 'G': return 5;
    case '&': return 3;
    case '|': return 2;
    case '{': return 1;
    default: return 0;
    }
}

QString CExprCompiler::GetBracedOutput() const
{
    return m_output.isEmpty() ? QString() : QLatin1Char('{') + m_output + QLatin1Char('}');
}

QString CExprCompiler::GetErrorText()
{
    EventStrings::load();
    int id = EventStrings::IDS_EXPR_ERROR;
    switch (m_status) {
    case 'C': id = EventStrings::IDS_EXPR_INCOMPLETE; break;
    case 'L': id = EventStrings::IDS_EXPR_STRING; break;
    case 'P': id = EventStrings::IDS_EXPR_OPERATOR; break;
    case 'R': id = EventStrings::IDS_EXPR_RIGHT_PAREN; break;
    case 'V': id = EventStrings::IDS_EXPR_VALUE; break;
    default: break;
    }
    m_errorText = QLatin1Char('\n') + StringTable::text(id) + QLatin1Char('\n') + m_source;
    return m_errorText;
}

bool CExprCompiler::isVariable(const QString& name) const { return m_pVariables && m_pVariables->HasVariable(name); }

bool CExprCompiler::isObjectPropertyReference(const QString& text) const
{
    const int dot = int(text.indexOf(QLatin1Char('.')));
    if (dot < 0 || text.size() < 3)
        return false;
    CDocPage* page = m_pProject ? ActivePage() : nullptr;
    if (!page)
        return true;
    const QString object = text.left(dot).trimmed();
    const QString property = text.mid(dot + 1).trimmed();
    if (pageHasReference(page, object, property))
        return true;
    CDocPage* background = page->GetBackgroundDoc();
    return background && pageHasReference(background, object, property);
}

void CExprCompiler::Compile(const QString& text)
{
    m_source = text.trimmed();
    m_normalized = text;
    m_len = int(m_source.size());
    m_pos = 0;
    m_identStart = 0;
    m_insertedQuotes = 0;
    m_output.clear();
    m_stack.clear();
    m_status = '0';
    m_depth = 0;
    if (m_source.isEmpty())
        return;

    static const QString operatorChars = QStringLiteral("+-*/=<>!|&");
    const QChar first = m_source[0];
    const bool startsValue = first == QLatin1Char('"') || isDigit(first) || first == QLatin1Char('.') || first == QLatin1Char('+') ||
                             first == QLatin1Char('-');
    // Texts that start like a value go straight to the parser. Any other that is no variable or
    // reference, and has no operator character or contains "<<", becomes one string: Hello world
    // gives "SB Hello world ", where B is its length of 11 in hexadecimal.
    if (!startsValue && !isVariable(m_source) && !isObjectPropertyReference(m_source)) {
        bool hasOperator = false;
        for (QChar c : std::as_const(m_source))
            hasOperator = hasOperator || operatorChars.contains(c);
        if (!hasOperator || m_source.contains(QStringLiteral("<<"))) {
            m_identStart = 0;
            putOperand('S', m_source);
            quoteWord(m_source);
            return;
        }
    }
    if (!parseExpression())
        return;
    // A '{' still on the stack belongs to a call whose last argument ran to the end of the text:
    // 1+f(2 gets 'C' here, while 1+(2 has already failed with 'R'.
    if (!m_stack.isEmpty())
        fail('C');
    else if (m_pos < m_len)
        fail('P'); // a stray ")" or "," would otherwise drop the rest of the text unseen

}

void CExprCompiler::skipBlanks()
{
    while (m_pos < m_len && isBlank(m_source[m_pos]))
        ++m_pos;
}

void CExprCompiler::putOperand(char kind, QString text)
{
    // Carriage returns go before the length is taken, so that the count matches the text written.
    text.remove(QLatin1Char('\r'));
    put(QLatin1Char(kind) + hex(int(text.size())) + QLatin1Char(' ') + text + QLatin1Char(' '));
}

// Pops and puts out operators until the top is `code` or the stack is empty.
void CExprCompiler::popTo(char code)
{
    while (!m_stack.isEmpty() && m_stack.back() != code) {
        put(QString(QLatin1Char(m_stack.back())));
        m_stack.chop(1);
    }
}

// m_identStart counts in m_source, but m_normalized has grown by two characters for each word
// quoted earlier, so words must arrive from left to right. In a+b with two unknown names, b stands
// at 2 in the source and is found at 4 in "a"+b.
void CExprCompiler::quoteWord(const QString& word)
{
    const QString n = m_normalized.trimmed();
    const int start = m_identStart + m_insertedQuotes;
    const int after = start + int(word.size());
    const QString rest = after < n.size() ? n.mid(after) : QString();
    m_normalized = n.left(start) + QLatin1Char('"') + word + QLatin1Char('"') + rest;
    m_insertedQuotes += 2;
}

// Operators wait on the stack until their right operand is complete. For 1+2*3 both wait until the
// end and the output is "+*I3 I2 I1 ", which read piece by piece from its end is 1 2 3 * +.
bool CExprCompiler::parseExpression()
{
    for (;;) {
        if (!parseOperand())
            return false;
        char code = 0;
        switch (readOperator(code)) {
        case OpResult::Error: return false;
        // The '{' stays on the stack for the caller that pushed it, which still has to check the
        // closing bracket.
        case OpResult::End: popTo('{'); return true;
        case OpResult::Operator:
            // Equal rank pops too, so operators group from the left: in 8-2-1 the first '-' goes
            // out before the 1 is read, giving (8-2)-1.
            while (!m_stack.isEmpty() && precedence(m_stack.back()) >= precedence(code)) {
                put(QString(QLatin1Char(m_stack.back())));
                m_stack.chop(1);
            }
            m_stack.append(code);
            break;
        }
    }
}

CExprCompiler::OpResult CExprCompiler::readOperator(char& code)
{
    skipBlanks();
    if (m_pos >= m_len || m_source[m_pos] == QLatin1Char(')') || m_source[m_pos] == QLatin1Char(','))
        return OpResult::End;
    const QChar c = m_source[m_pos++];
    // An operator at the very end has no right operand, so 1+ fails with 'P'. The test also keeps
    // the look at the next character within the text.
    if (m_pos >= m_len) {
        fail('P');
        return OpResult::Error;
    }
    const QChar next = m_source[m_pos];
    const struct {
        char a, b, code;
    } pairs[] = {{'!', '=', '#'}, {'&', '&', '&'}, {'<', '=', 'L'}, {'=', '=', '='}, {'>', '=', 'G'}, {'|', '|', '|'}};
    // Pairs are tried first, otherwise <= would be read as '<' with an operand starting at '='. A
    // single '=', '|' or '!' between operands fails with 'P'.
    for (const auto& p : pairs)
        if (c == QLatin1Char(p.a) && next == QLatin1Char(p.b)) {
            ++m_pos;
            code = p.code;
            return OpResult::Operator;
        }
    switch (c.unicode()) {
    case '&': code = 'C'; return OpResult::Operator;
    case '<':
    case '>':
    case '+':
    case '-':
    case '*':
    case '/': code = char(c.unicode()); return OpResult::Operator;
    default: fail('P'); return OpResult::Error;
    }
}

namespace {
constexpr int kMaxDepth = 256;

struct DepthGuard {
    explicit DepthGuard(int& depth) : m_depth(++depth) {}
    ~DepthGuard() { --m_depth; }
    int& m_depth;
};
}

bool CExprCompiler::parseOperand()
{
    // Parentheses, '!' and function arguments all recurse through this method, so one guard bounds
    // them all, and its destructor restores the count on every return.
    const DepthGuard guard(m_depth);
    if (m_depth > kMaxDepth) {
        fail('E'); // reported as a general parsing error
        return false;
    }
    skipBlanks();
    if (m_pos >= m_len) {
        fail('V');
        return false;
    }
    const QChar c = m_source[m_pos];
    if (c == QLatin1Char('(')) {
        ++m_pos;
        m_stack.append('{');
        if (!parseExpression())
            return false;
        skipBlanks();
        if (m_pos >= m_len || m_source[m_pos] != QLatin1Char(')')) {
            fail('R');
            return false;
        }
        ++m_pos;
        // The top is the '{' pushed above: parseExpression popped the operators over it, and an
        // unclosed call inside would have reached the end of the text and failed with 'R'.
        m_stack.chop(1);
        return true;
    }
    const Keywords& k = keywords();
    if (startsWith(QStringView(m_source).mid(m_pos), k.trueText)) {
        m_pos += int(k.trueText.size());
        put(QStringLiteral("T "));
        return true;
    }
    if (startsWith(QStringView(m_source).mid(m_pos), k.falseText)) {
        m_pos += int(k.falseText.size());
        put(QStringLiteral("F "));
        return true;
    }
    if (c == QLatin1Char('!')) {
        ++m_pos;
        // '!' applies to the next operand alone, so !1==2 means (!1)==2.
        if (!parseOperand())
            return false;
        put(QStringLiteral("!"));
        return true;
    }
    // A sign is seen here only where an operand is due, so it belongs to the number: 1+-2 has the
    // second operand "I-2 ", while the '-' of 1-2 is taken by readOperator.
    if (isDigit(c) || c == QLatin1Char('.') || c == QLatin1Char('+') || c == QLatin1Char('-')) {
        const int start = m_pos;
        if (c == QLatin1Char('+') || c == QLatin1Char('-'))
            ++m_pos;
        bool real = false;
        while (m_pos < m_len && (isDigit(m_source[m_pos]) || m_source[m_pos] == QLatin1Char('.'))) {
            real = real || m_source[m_pos] == QLatin1Char('.');
            ++m_pos;
        }
        put(QLatin1Char(real ? 'R' : 'I') + m_source.mid(start, m_pos - start) + QLatin1Char(' '));
        return true;
    }
    if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
        const int start = ++m_pos;
        // A backslash before the same kind of quote keeps the string open, and it stays in the
        // stored text.
        while (m_pos < m_len && m_source[m_pos] != c) {
            if (m_source[m_pos] == QLatin1Char('\\') && m_pos + 1 < m_len && m_source[m_pos + 1] == c)
                ++m_pos;
            ++m_pos;
        }
        if (m_pos >= m_len) {
            fail('L');
            return false;
        }
        putOperand('S', m_source.mid(start, m_pos - start));
        ++m_pos;
        return true;
    }
    if (isLetter(c)) {
        m_identStart = m_pos;
        while (m_pos < m_len && (isLetter(m_source[m_pos]) || isDigit(m_source[m_pos]) || m_source[m_pos] == QLatin1Char('.') ||
                                 m_source[m_pos] == QLatin1Char('_')))
            ++m_pos;
        const QString word = m_source.mid(m_identStart, m_pos - m_identStart);
        skipBlanks();
        if (m_pos < m_len && m_source[m_pos] == QLatin1Char('('))
            return parseFunctionCall(word);
        if (isVariable(word) || isObjectPropertyReference(word)) {
            putOperand('V', word);
        } else {
            putOperand('S', word);
            quoteWord(word);
        }
        return true;
    }
    fail('V');
    return false;
}

// Arguments go out as they are read, then their count, then the function. An unknown f(1) gives
// "?1 f 1 I1 ": the code, the name's length, the name, the argument count and the argument. The
// '{' keeps operators waiting outside the call from being popped by an argument.
bool CExprCompiler::parseFunctionCall(const QString& name)
{
    ++m_pos; // the "("
    m_stack.append('{');
    int count = 0;
    for (;;) {
        skipBlanks();
        if (m_pos >= m_len) {
            fail('R');
            return false;
        }
        if (m_source[m_pos] == QLatin1Char(')')) {
            ++m_pos;
            break;
        }
        if (!parseExpression())
            return false;
        ++count;
        // An argument that runs to the end of the text leaves the call open.
        if (m_pos >= m_len)
            return true;
        // parseExpression stopped at ")" or ",", so anything but ")" is a comma here and the loop
        // goes on.
        if (m_source[m_pos++] == QLatin1Char(')'))
            break;
    }
    m_stack.chop(1);
    const Keywords& k = keywords();
    const struct {
        const QString* name;
        char code;
    } known[] = {{&k.length, 'n'}, {&k.round, 't'}, {&k.random, 'r'}, {&k.upper, 'u'},
                 {&k.lower, 'l'},  {&k.extract, 'e'}, {&k.contains, 'c'}};
    char code = '?';
    // Unlike the constants, function names must match in case; otherwise the call goes out under
    // '?'.
    for (const auto& f : known)
        if (*f.name == name)
            code = f.code;
    put(hex(count) + QLatin1Char(' '));
    if (code == '?') {
        put(name + QLatin1Char(' '));
        put(hex(int(name.size())) + QLatin1Char(' '));
    }
    put(QString(QLatin1Char(code)));
    return true;
}
