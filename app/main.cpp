#include "app/CommandLine.h"
#include "common/ExitStatus.h"

#include "TessilyVersion.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace {

// The window is a program of its own beside this one, so that a command does not load the
// window's libraries (a third of a command's memory) only to leave them unused.
int startWindow(int argc, char **argv)
{
    const QString program =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tessily-window"));
    const QByteArray path = QFile::encodeName(program);
    std::vector<char *> arguments{const_cast<char *>(path.constData())};
    arguments.insert(arguments.end(), argv + 1, argv + argc);
    arguments.push_back(nullptr);
    execv(path.constData(), arguments.data());
    std::fprintf(stderr, "Tessily: cannot start the window %s: %s\n", path.constData(),
                 std::strerror(errno));
    return kFailureStatus;
}

} // namespace

// With arguments the program runs a command; without, it opens the window.
int main(int argc, char **argv)
{
    // A write to a pipe or socket whose reader has gone (LibreOffice's connection, a closed
    // output) fails with an error the program reports, rather than ending it without a word.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tessily"));
    if (argc <= 1)
        return startWindow(argc, argv);
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("tessily %s\n", TESSILY_VERSION);
        return kSuccessStatus;
    }
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int status = runCommandLine(app.arguments().mid(1), out, err);
    out.flush();
    err.flush();
    return status;
}
