#pragma once

#include <QString>

// Reading the record texts, which are blank-separated words and decimal
// numbers. Numbers saturate at the int range instead of overflowing.
namespace RecordText {

// The decimal number at the start of the text (after blanks, with a sign);
// 0 when there is none.
int LeadingInt(const QString& text);

// Reads fields from a text in order; once a field fails, every later read
// fails too, so a caller checks ok() once after reading all it needs.
class Scanner
{
public:
    explicit Scanner(const QString& text) : m_text(text) {}
    // A run of non-blank characters.
    bool Word(QString& out);
    // A decimal integer, blanks before it skipped.
    bool Int(int& out);
    // The next non-blank character.
    bool Char(QChar& out);
    // "x,y" as two integers (blanks allowed before each).
    bool Pair(int& x, int& y);
    // A literal character after optional blanks.
    bool Expect(QChar c);
    bool ok() const { return m_ok; }
    // The unread text.
    QString Rest() const { return m_text.mid(m_pos); }
    void SkipBlanks();

private:
    QString m_text;
    int m_pos = 0;
    bool m_ok = true;
};

}
