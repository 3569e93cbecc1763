/*
 * Two stores of the user's integer options. One reads and writes through a QSettings object. The
 * other edits the settings file itself as an INI document held in memory until save replaces the
 * file.
 */
#include "app/OptionStore.h"

#include "common/AtomicFile.h"
#include "common/LenientInt.h"
#include "project/BuildSettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace {

// Where QSettings keeps the keys that belong to no group.
const QByteArray kGeneralSection = QByteArrayLiteral("General");

} // namespace

std::optional<int> SettingsOptionStore::readInt(const QString &name)
{
    // An invalid variant means the key is absent; a present but non-numeric value is rejected by
    // tryReadInt.
    const QVariant value = m_store.value(name);
    if (!value.isValid())
        return std::nullopt;
    // A value written by this program reads back as text from the settings file.
    return tryReadInt(value.toString());
}

void SettingsOptionStore::writeInt(const QString &name, int value)
{
    m_store.setValue(name, value);
}

OptionsFile::OptionsFile(QString path) : m_path(std::move(path))
{
    QFile file(m_path);
    // A file that cannot be opened leaves the document empty, so every read returns none until a
    // value is written.
    if (file.open(QIODevice::ReadOnly))
        m_ini = IniDocument::parse(file.readAll());
}

std::optional<int> OptionsFile::readInt(const QString &name)
{
    const auto value = m_ini.value(kGeneralSection, name.toUtf8());
    return value ? tryReadInt(QString::fromUtf8(*value)) : std::nullopt;
}

void OptionsFile::writeInt(const QString &name, int value)
{
    m_ini.setValue(kGeneralSection, name.toUtf8(), QByteArray::number(value));
}

void OptionsFile::save() const
{
    // The parent folder is created first, since the options file may be the first the program
    // writes there.
    QDir().mkpath(QFileInfo(m_path).path());
    try {
        writeFileAtomically(m_path, m_ini.toBytes());
    } catch (const FileWriteFailure &e) {
        throw Failure(QStringLiteral("Cannot write file \"%1\". %2").arg(m_path, e.reason()));
    }
}

QString OptionsFile::defaultPath()
{
    return QSettings(settingsOrganization(), settingsApplication()).fileName();
}
