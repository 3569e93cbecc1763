/*
 * Reads the build flags from QSettings through a table pairing each key with a member pointer, so
 * one loop handles every flag.
 */
#include "project/BuildSettings.h"

#include <QSettings>

namespace {

struct StoredFlag {
    const char *key;
    bool BuildSettings::*field;
};

const StoredFlag kFlags[] = {
    {"DebugGen", &BuildSettings::DebugGen},
    {"ForceVSI", &BuildSettings::ForceVSI},
    {"EmbedSymb", &BuildSettings::EmbedSymb},
    {"DeleteAppliXML", &BuildSettings::DeleteAppliXML},
};

} // namespace

BuildSettings BuildSettings::read(const QSettings &store)
{
    BuildSettings settings;
    for (const StoredFlag &flag : kFlags) {
        const QVariant value = store.value(QLatin1String(flag.key));
        bool ok = false;
        const int number = value.toInt(&ok);
        // An absent or non-integer value keeps the default; any nonzero integer is true, e.g. "2"
        // gives true, "0" false, "yes" the default.
        if (value.isValid() && ok)
            settings.*flag.field = number != 0;
    }
    return settings;
}

QString settingsOrganization()
{
    return QStringLiteral("HalvornControls");
}

QString settingsApplication()
{
    return QStringLiteral("Orvane_Tessily");
}
