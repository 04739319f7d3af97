// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>

// The file rules of the settings store: what is read, how it is replaced,
// and what is kept aside. Paths are UTF-8 as the file system takes them.
namespace store {

// The path with doubled and trailing slashes, "." and ".." taken out.
std::string cleanPath(const std::string &path);

// The folder that holds the path, absolute.
std::string folderOf(const std::string &path);

// Creates every missing folder up to and including this one with mode 0700.
bool ensureFolder(const std::string &folder);

// Renames the file to "<file>.defekt-YYYYMMDD-HHMMSS" (then "-2", "-3", ...)
// without replacing anything; empty when the file could not be moved.
std::string moveAside(const std::string &filePath);

// "sie kann nicht gelesen werden: " and the system's reason.
std::string readProblem(int error);

// The largest file read, and so the largest written.
inline constexpr std::size_t maxFileBytes = 4 * 1024 * 1024;

// Reads a regular file of at most limit bytes. Returns what is wrong, or nothing.
std::optional<std::string> readRegularFile(int fd, std::string &bytes,
                                           std::size_t limit = maxFileBytes);

// Reads to the end of any file, a pipe too, refusing more than limit bytes.
std::optional<std::string> readBounded(int fd, std::string &bytes, std::size_t limit);

// The owner of the file itself (of a link, not of what it leads to), or of
// the nearest folder above it that exists; none for a shared folder such as
// /tmp, where everyone may create.
std::optional<uid_t> ownerOf(const std::string &filePath);

// Where the links that start at the path end: the path itself when it is no
// link, also a path that does not exist yet. None, with errno ELOOP, when
// they go round.
std::optional<std::string> linkEnd(const std::string &filePath);

// Writes the text to a new copy beside the file and renames it over the
// file only when every byte is on the disk. The file gets the mode given,
// else keeps the one it had; a new one gets 0666 less the umask. Returns
// errno, 0 on success.
int replaceFile(const std::string &filePath, std::string_view text,
                std::optional<mode_t> mode = std::nullopt);

// Removes copies left by a killed save: our own, named as only a save names
// them, and locked by no writer.
void removeStaleCopies(const std::string &filePath);

} // namespace store
