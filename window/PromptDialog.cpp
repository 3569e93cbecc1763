/*
 * Shows a message box on this object's thread, or hands the texts to a replacement function when
 * one is set.
 */
#include "window/PromptDialog.h"

#include <QMessageBox>
#include <QThread>

PromptDialog::PromptDialog(QObject *parent) : QObject(parent) {}

void PromptDialog::message(const QString &caption, const QString &text)
{
    // A blocking queued call made from the object's own thread would wait on itself, so this case
    // shows the box directly.
    if (QThread::currentThread() == thread()) {
        showHere(caption, text);
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, caption, text] { showHere(caption, text); }, Qt::BlockingQueuedConnection);
}

void PromptDialog::showHere(const QString &caption, const QString &text)
{
    if (m_show) {
        m_show(caption, text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, m_parent);
    box.exec();
}
