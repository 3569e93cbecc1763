#pragma once

#include "export/StandardApplication.h"

#include <QByteArray>
#include <QDateTime>
#include <QIODevice>

// The application as a PLCopen TC6 XML document, version 2.01 (IEC 61131-10), in UTF-8: the
// POUs under types, the configuration with its globals, resources and tasks under
// instances. What has no standard place goes into addData under Tessily's namespace, marked
// to be preserved by a tool that does not know it.
QByteArray tc6Document(const StandardApplication &app, const QDateTime &created);
// The same written into `out` as it is made, for a document too large to hold; false when
// the device refused a write.
bool writeTc6Document(const StandardApplication &app, const QDateTime &created, QIODevice &out);

// The namespace of Tessily's additional data.
inline constexpr char kTessilyNamespace[] = "urn:tessily:export:1";
