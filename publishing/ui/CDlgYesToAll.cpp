/*
 * Asks a question in a modal dialog whose buttons come from the chosen layout, and returns the
 * answer as the dialog's result. The constructor builds the controls while caption and message are
 * still unset; showEvent runs OnInitDialog, which copies them in and fits the height. A button,
 * Escape and the close box end in done(), so exec() hands ask() a YesToAll answer.
 */
#include "publishing/ui/CDlgYesToAll.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QVBoxLayout>

CDlgYesToAll::CDlgYesToAll(QWidget* parent, YesToAll::Layout layout)
    : QDialog(parent ? parent : QApplication::activeWindow())
{
    setWindowTitle(QStringLiteral("Pivra"));
    auto* column = new QVBoxLayout(this);
    m_label = new QLabel(this);
    m_label->setObjectName(QString::number(YesToAll::IDC_MESSAGE));
    m_label->setWordWrap(true);
    column->addWidget(m_label);
    auto* row = new QHBoxLayout;
    for (const YesToAll::Button& b : YesToAll::Buttons(layout)) {
        auto* button = new QPushButton(b.text, this);
        button->setObjectName(QString::number(b.controlId));
        // With auto-default off, moving the focus to another button does not take the default away
        // from Yes.
        button->setAutoDefault(false);
        if (b.controlId == YesToAll::IDC_YES)
            button->setDefault(true);
        const int id = b.controlId;
        connect(button, &QPushButton::clicked, this, [this, id] { OnButton(id); });
        row->addWidget(button);
    }
    column->addLayout(row);
}

void CDlgYesToAll::OnInitDialog()
{
    if (!m_caption.isEmpty())
        setWindowTitle(m_caption);
    m_label->setText(m_message);
    // The window took its size from the empty label before it was shown:
    // grow it to the height the wrapped message needs at its width.
    if (QLayout* column = layout()) {
        column->activate();
        const int needed = column->hasHeightForWidth() ? column->totalHeightForWidth(width()) : column->totalSizeHint().height();
        if (needed > height())
            resize(width(), needed);
    }
    // Beeps on the first showing; a later show event refreshes the texts in silence.
    if (!m_initialised)
        QApplication::beep();
    m_initialised = true;
}

void CDlgYesToAll::showEvent(QShowEvent* event)
{
    OnInitDialog();
    QDialog::showEvent(event);
}

void CDlgYesToAll::OnButton(int controlId) { done(YesToAll::AnswerFor(controlId)); }

void CDlgYesToAll::reject() { done(YesToAll::Cancel); }

int QtYesToAllPrompt::ask(const QString& caption, const QString& message)
{
    CDlgYesToAll dlg(nullptr, m_layout);
    dlg.m_caption = caption;
    dlg.m_message = message;
    return dlg.exec();
}
