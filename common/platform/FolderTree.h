#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

// A folder tree that an outside archive made, changed relative to folder descriptors (openat,
// fchmodat, unlinkat): however deep its folders go and however long the paths below it grow, past
// PATH_MAX too, and whatever modes it was given. A link is never followed: its own entry is what
// is removed, and its target is never changed. Each walk holds a fixed number of descriptors and
// no recursion, whatever the depth; it keeps in memory the names of the folders on its way. It
// climbs back by "..", so it must not run while someone else moves folders of the tree.
//
// A failed walk goes on with the rest where it can; `error` then holds the system's reason of the
// first failure, behind the path relative to the tree of the entry below it that failed ("v1/deep:
// Permission denied"). Paths relative to the tree are cut in their middle past 200 characters.

// A plain file of a tree: its path relative to the tree, and its size in bytes.
using tfTreeFileVisit = std::function<void(const QString& path, qint64 size)>;

// Removes `path` and everything below it; a link or a file at `path` is removed itself. True when
// it is gone, also when it never was.
[[nodiscard]] bool RemoveFolderTree(const QString& path, QString& error);

// Gives `folder` and every folder below it u+rwx and every plain file below it u+rw, so that its
// owner can read and remove it; the other bits stay. `onFile`, when given, sees every plain file
// below it. False when a mode could not be set or a folder not read.
[[nodiscard]] bool MakeFolderTreeOwnerWritable(const QString& folder, QString& error,
                                               const tfTreeFileVisit& onFile = {});
