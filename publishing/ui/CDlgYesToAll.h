#pragma once

#include "publishing/YesToAll.h"

#include <QDialog>

class QLabel;

// Dialog 245: the five-button question. The caller sets the caption and the
// message, then runs it modally; the result is one of the YesToAll answers.
class CDlgYesToAll : public QDialog
{
    Q_OBJECT
public:
    explicit CDlgYesToAll(QWidget* parent = nullptr, YesToAll::Layout layout = YesToAll::Layout::Editor);

    QString m_caption;
    QString m_message;

    // Handlers, public so that tests drive the dialog as its buttons do.
    void OnInitDialog();
    void OnButton(int controlId);
    void reject() override; // Escape and the close box: Cancel

    QLabel* messageLabel() const { return m_label; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_label = nullptr;
    bool m_initialised = false;
};

// The prompt the programs install: each question shows the dialog.
class QtYesToAllPrompt : public YesToAllPrompt
{
public:
    explicit QtYesToAllPrompt(YesToAll::Layout layout = YesToAll::Layout::Editor) : m_layout(layout) {}
    int ask(const QString& caption, const QString& message) override;

private:
    YesToAll::Layout m_layout;
};
