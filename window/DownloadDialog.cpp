/*
 * A modal tool window that mirrors a DownloadSession. The constructor connects the session's
 * signals to the window title, the status label, the progress bar and the message list. When the
 * session signals shown, the dialog appears, but only while the session runs. Closing it by the
 * close box or by Escape tells a running session that the user ended it, and the session's closed
 * signal hides it.
 */
#include "window/DownloadDialog.h"

#include "download/DownloadSession.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QVBoxLayout>

DownloadDialog::DownloadDialog(DownloadSession &session, QWidget *parent)
    : QDialog(parent, Qt::Tool), m_session(session)
{
    setObjectName(QStringLiteral("TDownloadForm"));
    setModal(true);
    resize(377, 251);
    auto *layout = new QVBoxLayout(this);
    m_StateMsg = new QLabel;
    m_StateMsg->setObjectName(QStringLiteral("StateMsg"));
    m_StateMsg->setAlignment(Qt::AlignCenter);
    m_ProgressBar1 = new QProgressBar;
    m_ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    // Progress is a percentage from 0 to 100.
    m_ProgressBar1->setRange(0, 100);
    m_ListBox1 = new QListWidget;
    m_ListBox1->setObjectName(QStringLiteral("ListBox1"));
    layout->addWidget(m_StateMsg);
    layout->addWidget(m_ProgressBar1);
    layout->addWidget(m_ListBox1, 1);

    connect(&session, &DownloadSession::captionChanged, this, &QWidget::setWindowTitle);
    connect(&session, &DownloadSession::stateMsgChanged, m_StateMsg, &QLabel::setText);
    connect(&session, &DownloadSession::progressChanged, m_ProgressBar1, &QProgressBar::setValue);
    // Each new line is appended and scrolled to, so the latest message stays in view.
    connect(&session, &DownloadSession::lineAdded, this, [this](const QString &line) {
        m_ListBox1->addItem(line);
        m_ListBox1->scrollToBottom();
    });
    connect(&session, &DownloadSession::linesCleared, m_ListBox1, &QListWidget::clear);
    connect(&session, &DownloadSession::shown, this, [this] {
        // The progress and the status text are read again from the session just before showing, so
        // the dialog opens with the session's current values.
        if (!m_session.running())
            return; // closed before the device was reached: nothing to show
        m_ProgressBar1->setValue(m_session.progress());
        m_StateMsg->setText(m_session.StateMsg());
        show();
    });
    connect(&session, &DownloadSession::closed, this, &DownloadDialog::sessionClosed);
}

void DownloadDialog::sessionClosed()
{
    hide();
}

// The close box and Escape: the download ends with result 2.
void DownloadDialog::closeEvent(QCloseEvent *event)
{
    // Only a running session is told. Closing after the session has ended just closes the window.
    if (m_session.running())
        m_session.closeByUser();
    event->accept();
}

// Escape arrives here; the dialog is hidden rather than finished through done().
void DownloadDialog::reject()
{
    if (m_session.running())
        m_session.closeByUser();
    hide();
}
