#include "check/WorkbookFindings.h"

namespace WorkbookFinding {

namespace {

Finding error(const char *id, const QString &message)
{
    return {Severity::Error, message, QString::fromLatin1(id)};
}

Finding warning(const char *id, const QString &message)
{
    return {Severity::Warning, message, QString::fromLatin1(id)};
}

} // namespace

Finding templateMissing(const QString &asWritten, const QString &resolved)
{
    return error("template-missing",
                 QStringLiteral("the template \"%1\" named in B2 does not exist "
                                "(looked for %2)")
                     .arg(asWritten, resolved));
}

Finding otherTemplate(const QString &asWritten)
{
    return warning("other-template",
                   QStringLiteral("B2 names another template, \"%1\"; a run reads "
                                  "that one")
                       .arg(asWritten));
}

Finding versionMismatch(const QString &cell, const QString &version)
{
    return error("version-mismatch", QStringLiteral("version \"%1\" does not match the template's "
                                                    "version \"%2\"; a run stops here")
                                         .arg(cell, version));
}

Finding undefinedSignalType(const QString &type)
{
    return error("undefined-signal-type",
                 QStringLiteral("signal type \"%1\" is not defined in the template; "
                                "a run skips this row")
                     .arg(type));
}

Finding valueRejected(const QString &value, const QString &reason, const QString &fallback)
{
    return error("value-rejected",
                 QStringLiteral("value \"%1\" is not accepted: %2; a run uses the "
                                "default \"%3\"")
                     .arg(value, reason, fallback));
}

Finding undefinedMainProgram(const QString &type)
{
    return error("undefined-main-program",
                 QStringLiteral("main program type \"%1\" is not defined in the "
                                "template's MainCode; a run stops here")
                     .arg(type));
}

Finding signalSheetUnreadable(const QString &message)
{
    return error(
        "signal-sheet-unreadable",
        QStringLiteral("the signal sheet cannot be read: %1; a run stops here").arg(message));
}

} // namespace WorkbookFinding
