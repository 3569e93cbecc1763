/*
 * Runs one download through the session, logs its start and outcome, and reports whether the
 * device confirmed it.
 */
#include "download/DownloadProject.h"

#include "common/RunLog.h"
#include "download/DownloadSession.h"

bool DownloadProject(DownloadSession &session, RunLog &log, const QString &IpAddress,
                     const QString &ProjectFolder)
{
    log.LogLine(QStringLiteral("Downloading to :") + IpAddress);
    const DownloadResult result = session.DownloadCode(IpAddress, ProjectFolder);
    if (result == DownloadResult::Downloaded) {
        log.LogLine(QStringLiteral("Project downloaded succesfully to :") + IpAddress);
        return true;
    }
    // Every other result, a user's close included, logs this same line.
    log.LogLine(QStringLiteral("Project probably not downloaded"));
    return false;
}
