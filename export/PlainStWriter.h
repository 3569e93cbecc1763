#pragma once

#include "export/StandardApplication.h"

#include <QIODevice>
#include <QString>

// The application as one plain Structured Text file: the POUs, then the configuration with
// its globals and resources. What has no standard place is written as comments.
QString plainStructuredText(const StandardApplication &app);
// The same written into `device` a part at a time; false when the device refused a write.
bool writePlainStructuredText(const StandardApplication &app, QIODevice &device);
