#pragma once

// How a download ended, as the download dialog's modal result gives it.
enum class DownloadResult {
    NotMade = 0,      // no download was asked for
    Downloaded = 1,   // the device reported the new application running
    ClosedByUser = 2, // the user closed the dialog (or pressed Ctrl-C) before the end
    NotConnected = 3, // the middleware or the project could not be opened
};
