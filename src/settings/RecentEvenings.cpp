// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/RecentEvenings.h"

#include "store/RegistryStore.h"

#include <algorithm>

namespace {

// Keeps the list of recent evening files and the last folder as text values under one key of the
// store. Loading rebuilds the list in the order of the numbered values, and putting writes the key
// anew. Adding and removing change only the list in memory.
const std::string eveningsKey = "\\Software\\Norwin\\Zechwert\\Evenings";
const std::string folderName = "Folder";

std::string fileName(std::size_t index)
{
    // Value names count from 1, so index 0, the newest file, is File1.
    return "File" + std::to_string(index + 1);
}

} // namespace

RecentEvenings LoadRecentEvenings(const store::RegistryStore &store)
{
    RecentEvenings recent;
    for (std::size_t index = 0; index < MaxRecentEvenings; ++index) {
        const auto file = store.value(eveningsKey, fileName(index));
        // Gaps are skipped and later files move up.
        if (file && file->isText && !file->text.empty())
            recent.files.push_back(file->text);
    }
    if (const auto folder = store.value(eveningsKey, folderName); folder && folder->isText)
        recent.folder = folder->text;
    return recent;
}

void PutRecentEvenings(store::RegistryStore &store, const RecentEvenings &recent)
{
    // Without this, numbered values of a longer earlier list would stay behind.
    store.deleteKey(eveningsKey);
    store.createKey(eveningsKey);
    for (std::size_t index = 0; index < recent.files.size(); ++index)
        store.setText(eveningsKey, fileName(index), recent.files[index]);
    if (!recent.folder.empty())
        store.setText(eveningsKey, folderName, recent.folder);
}

void addRecentEvening(RecentEvenings &recent, const std::string &file)
{
    // Removed first, so that a file never stands in the list twice.
    removeRecentEvening(recent, file);
    recent.files.insert(recent.files.begin(), file);
    if (recent.files.size() > MaxRecentEvenings)
        recent.files.resize(MaxRecentEvenings);
}

void removeRecentEvening(RecentEvenings &recent, const std::string &file)
{
    std::erase(recent.files, file);
}
