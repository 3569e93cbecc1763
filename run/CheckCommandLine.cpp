/*
 * Runs the check subcommand. readArguments turns the arguments into two flags and one or two file
 * names, or into a problem text. runCheckCommand prints that problem with the usage, or else runs
 * the check and, with --werror, promotes warnings. It then prints either the JSON document or the
 * grouped diagnostics with their source lines and a summary. The exit status depends only on
 * whether errors remain after the promotion.
 */
#include "run/CheckCommandLine.h"

#include "check/DiagnosticPrinter.h"
#include "common/ExitStatus.h"
#include "run/TemplateRunCheck.h"
#include "template/TemplateDocument.h"

#include <QFile>

namespace {

const char *const kCheckUsage =
    "usage: tessily check [--json] [--werror] TEMPLATE [WORKBOOK]\n"
    "  Checks a template, and a workbook with it, as a compiler checks sources. Exit status 1:\n"
    "  an error found (with --werror: any finding), 0: none.\n";

struct CheckArguments {
    bool json = false;
    bool werror = false;
    QStringList files;
    QString problem; // what is wrong with the command line; empty when nothing
};

CheckArguments readArguments(const QStringList &arguments)
{
    CheckArguments a;
    for (const QString &argument : arguments) {
        if (argument == u"--json")
            a.json = true;
        else if (argument == u"--werror")
            a.werror = true;
        else if (argument.startsWith(u'-') && argument.size() > 1)
            return {false, false, {}, QStringLiteral("unknown option \"%1\"").arg(argument)};
        else
            a.files.append(argument);
    }
    // One or two files are allowed; with "a b c", the problem names "c", the first extra one.
    if (a.files.isEmpty())
        a.problem = QStringLiteral("missing argument TEMPLATE");
    else if (a.files.size() > 2)
        a.problem = QStringLiteral("too many arguments: \"%1\" after TEMPLATE and WORKBOOK")
                        .arg(a.files[2]);
    return a;
}

} // namespace

const char *checkUsage()
{
    return kCheckUsage;
}

int runCheckCommand(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    const CheckArguments a = readArguments(arguments);
    if (!a.problem.isEmpty()) {
        err << "tessily check: " << a.problem << '\n' << kCheckUsage;
        err.flush();
        return kUsageStatus;
    }
    // value(1) gives an empty string when no workbook was named.
    DiagnosticList list = CheckTemplateFollowingRun(a.files[0], a.files.value(1));
    // The promotion comes before both the output and hasErrors(), so --werror changes the printed
    // findings and the exit status alike.
    if (a.werror)
        list.warningsAsErrors();
    if (a.json) {
        out << QString::fromUtf8(list.json());
    } else {
        SourceLines sources;
        QFile file(a.files[0]);
        // The template's source lines are loaded only when the file is within kMaxTemplateBytes
        // and opens; otherwise the map stays empty for it.
        if (file.size() <= kMaxTemplateBytes && file.open(QIODevice::ReadOnly))
            sources.insert(a.files[0], templateSourceLines(file.readAll()));
        printDiagnostics(list.grouped(), sources, out);
        out << list.summary() << '\n';
    }
    out.flush();
    return list.hasErrors() ? kFailureStatus : kSuccessStatus;
}
