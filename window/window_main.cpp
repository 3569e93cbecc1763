#include "app/Settings.h"
#include "download/MiddlewareLibrary.h"
#include "project/TK5DB.h"
#include "window/MainWindow.h"

#include <QApplication>
#include <csignal>

// The window: `tessily` without arguments starts this program.
int main(int argc, char **argv)
{
    // A write to a pipe or socket whose reader has gone (LibreOffice's connection) fails with
    // an error the window reports, rather than ending it without a word.
    std::signal(SIGPIPE, SIG_IGN);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tessily"));
    // The project database wrapper and the middleware are made before any window.
    TK5DB db;
    MiddlewareLibrary middleware;
    MainWindow window(db, middleware, Settings::historyFilePath());
    window.chooseWorkbooks(QApplication::arguments().mid(1)); // as a file manager opens them
    window.show();
    return app.exec();
}
