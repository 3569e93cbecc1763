/*
 * Builds the Finding values the workbook check reports, each with a severity, a message and a
 * fixed id string. The error and warning helpers set severity and id, and every public function
 * fills its message template with the values it is given. The findings that count signal rows
 * append onRows, so a count of one adds nothing to the message.
 */
#include "check/WorkbookFindings.h"

namespace WorkbookFinding {

namespace {

// The id is taken from a Latin-1 C string and stays the same for every finding of its kind.
Finding error(const char *id, const QString &message)
{
    return {Severity::Error, message, QString::fromLatin1(id)};
}

Finding warning(const char *id, const QString &message)
{
    return {Severity::Warning, message, QString::fromLatin1(id)};
}

// " (on 40 rows)" after a finding more than one row makes.
QString onRows(int rows)
{
    // A count of 1 or less adds nothing; 40 gives " (on 40 signal rows)".
    return rows > 1 ? QStringLiteral(" (on %1 signal rows)").arg(rows) : QString();
}

} // namespace

Finding templateMissing(const QString &asWritten, const QString &resolved)
{
    return error("template-missing",
                 QStringLiteral("the template \"%1\" named in B2 does not exist "
                                "(looked for %2)")
                     .arg(asWritten, resolved));
}

// The only warning among these findings; all others are errors.
Finding otherTemplate(const QString &asWritten)
{
    return warning("other-template",
                   QStringLiteral("B2 names another template, \"%1\"; a run reads "
                                  "that one")
                       .arg(asWritten));
}

// The multi-argument arg fills %1 and %2 in one pass, so a percent sign inside the cell text is
// never taken as a marker.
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
    // fallback is the value after the check replaced it, which is what the run would use instead.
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

Finding placeholderLeftByRun(const QString &placeholder, const QString &program, int rows)
{
    // onRows fills %3, empty when a single row makes the code.
    return error("placeholder-left-in-code",
                 QStringLiteral("the run leaves %1 as written in the code of %2%3")
                     .arg(placeholder, program, onRows(rows)));
}

Finding declarationSplit(const QString &value, const QString &name, int rows)
{
    return error("declaration-fields-split",
                 QStringLiteral("the value \"%1\" of %2 holds a blank, a comma or a double quote: "
                                "the declaration the run makes here splits into other fields%3")
                     .arg(value, name, onRows(rows)));
}

Finding declarationNameEmpty(const QString &name, int rows)
{
    return error("declaration-name-empty",
                 QStringLiteral("the empty cell of %1 leaves the declaration the run makes here "
                                "without a name; the run skips it%2")
                     .arg(name, onRows(rows)));
}

Finding declaredTwice(const QString &variable, const QString &group, int rows)
{
    // The message states that names ignore case, so "Pump" and "PUMP" count as the same
    // declaration.
    return error("duplicate-generated-variable",
                 QStringLiteral("the run declares \"%1\" twice in %2 (names ignore case)%3")
                     .arg(variable, group, onRows(rows)));
}

Finding rowsAllDisabled(int column, int rows)
{
    // The chained arg calls fill %1 with the column's address text and then %2 with the row count.
    return error("all-rows-disabled",
                 QStringLiteral("every signal row is disabled: the disable column %1 holds text "
                                "on all %2 rows, so nothing is generated")
                     .arg(cellAddressText(0, column).chopped(1))
                     .arg(rows));
}

Finding blockNameNotIdentifier(const QString &block, int rows)
{
    // onRows adds a count only when more than one signal row makes this block name.
    return error("block-name-not-identifier",
                 QStringLiteral("the run makes a function block named \"%1\", which is no "
                                "identifier%2")
                     .arg(block, onRows(rows)));
}

} // namespace WorkbookFinding
