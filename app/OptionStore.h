#pragma once

#include "common/IniDocument.h"

#include <QString>
#include <optional>

class QSettings;

// Where the user options live: named 32-bit integers. The program keeps them in the user's
// settings store; tests record what is read and written, and in which order.
struct OptionStore {
    virtual ~OptionStore() = default;
    // The stored integer; none when the value is missing or is not a number.
    virtual std::optional<int> readInt(const QString &name) = 0;
    virtual void writeInt(const QString &name, int value) = 0;
};

// The options in a QSettings store.
class SettingsOptionStore final : public OptionStore {
public:
    explicit SettingsOptionStore(QSettings &store) : m_store(store) {}
    std::optional<int> readInt(const QString &name) override;
    void writeInt(const QString &name, int value) override;

private:
    QSettings &m_store;
};

// The options file the settings store keeps on Linux (QSettings' file, in its INI form), edited
// and replaced as a whole by the atomic writer: a full disk leaves the old options, and the
// failure is the caller's to show. Everything else of the file stays as it was.
class OptionsFile final : public OptionStore {
public:
    // Reads the file; a missing one is empty.
    explicit OptionsFile(QString path);
    std::optional<int> readInt(const QString &name) override;
    void writeInt(const QString &name, int value) override;
    // Throws Failure "Cannot write file "path". reason".
    void save() const;

    // The settings store's own file for this program and user.
    static QString defaultPath();

private:
    QString m_path;
    IniDocument m_ini;
};
