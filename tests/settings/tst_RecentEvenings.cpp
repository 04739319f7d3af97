// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/RecentEvenings.h"
#include "settings/SettingsStore.h"
#include "store/RegistryStore.h"

#include <QTemporaryDir>
#include <QtTest>

using store::RegistryStore;

class tst_RecentEvenings : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newestFirstWithoutRepeatsUpToFive();
    void keptWithTheSettings();
};

void tst_RecentEvenings::newestFirstWithoutRepeatsUpToFive()
{
    RecentEvenings recent;
    // The second "/b" moves to the front instead of being added again, giving /b /c /a. After "/e"
    // the list is full with /e /d /b /c /a, and "/f" pushes out "/a", the oldest.
    for (const char *file : {"/a", "/b", "/c", "/b", "/d", "/e", "/f"})
        addRecentEvening(recent, file);
    QCOMPARE(recent.files, (std::vector<std::string>{"/f", "/e", "/d", "/b", "/c"}));
    removeRecentEvening(recent, "/d");
    QCOMPARE(recent.files, (std::vector<std::string>{"/f", "/e", "/b", "/c"}));
}

void tst_RecentEvenings::keptWithTheSettings()
{
    QTemporaryDir folder;
    const std::string path = folder.filePath(QStringLiteral("registry.json")).toStdString();
    RecentEvenings recent{{"/home/anna/samstag.zechwert", "/tmp/ä ö.zechwert"}, "/home/anna"};
    {
        RegistryStore store(path, RegistryStore::Mode::ReadWrite);
        AppSettings settings;
        DrinkTable drinks;
        PutDefaultDrinks(drinks);
        // The list goes into the store before SaveSettings writes to the same one, so the test
        // also shows that saving settings and drinks leaves it alone. The umlauts and the blank in
        // the second path have to come back unchanged.
        PutRecentEvenings(store, recent);
        SaveSettings(store, settings, drinks);
    }
    const RegistryStore store(path, RegistryStore::Mode::ReadOnly);
    const RecentEvenings loaded = LoadRecentEvenings(store);
    QCOMPARE(loaded.files, recent.files);
    QCOMPARE(loaded.folder, recent.folder);
}

QTEST_GUILESS_MAIN(tst_RecentEvenings)
#include "tst_RecentEvenings.moc"
