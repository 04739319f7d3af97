// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace store {
class RegistryStore;
}

// The evening files opened or saved last, newest first, and the folder the
// file dialogs showed last; paths in UTF-8.
struct RecentEvenings {
    std::vector<std::string> files;
    std::string folder;
};

constexpr std::size_t MaxRecentEvenings = 5;

// What the store holds; a value that is no text is passed over.
RecentEvenings LoadRecentEvenings(const store::RegistryStore &store);
// Into the store's tree, which the next save of the settings writes.
void PutRecentEvenings(store::RegistryStore &store, const RecentEvenings &recent);

// The file goes first; its earlier place and what passes the limit go.
void addRecentEvening(RecentEvenings &recent, const std::string &file);
void removeRecentEvening(RecentEvenings &recent, const std::string &file);
