// SPDX-License-Identifier: GPL-3.0-or-later
// The store file as outside input, read through LoadSettings as at start.
#include "core/Errors.h"
#include "settings/SettingsStore.h"
#include "store/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace {

// Writes each input over one store file, loads the settings from it and checks a bound on the
// result. The file sits in a temporary folder that is created on the first call and reused for the
// life of the process.
QString storeFile()
{
    static const QString path = [] {
        QByteArray folder = QDir::tempPath().toLocal8Bit() + "/zw-fuzz-store-XXXXXX";
        if (::mkdtemp(folder.data()) == nullptr)
            std::abort();
        return QFile::decodeName(folder) + QStringLiteral("/registry.json");
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString path = storeFile();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(reinterpret_cast<const char *>(data), static_cast<qint64>(size)) !=
            static_cast<qint64>(size))
        std::abort();
    // Closing flushes the buffered bytes, so the store opened next sees the whole input.
    file.close();
    store::RegistryStore store(path.toStdString(), store::RegistryStore::Mode::ReadOnly);
    AppSettings settings;
    DrinkTable drinks;
    try {
        LoadSettings(store, settings, drinks);
    } catch (const core::UserError &) {
    }
    // Checked after a refused file too: the weight must lie within 40 to 200 either way.
    if (settings.DiagKg < 40 || settings.DiagKg > 200)
        std::abort();
    return 0;
}
