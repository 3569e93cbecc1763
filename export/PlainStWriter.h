#pragma once

#include "export/StandardApplication.h"

#include <QString>

// The application as one plain Structured Text file: the POUs, then the configuration with
// its globals and resources. What has no standard place is written as comments.
QString plainStructuredText(const StandardApplication &app);
