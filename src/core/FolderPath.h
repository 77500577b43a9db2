#pragma once

#include <QString>

// Folders are kept with a closing '/' so that names can be appended to them
// directly; an empty folder stays empty (meaning "not chosen").
[[nodiscard]] QString WithSeparator(const QString& folder);
// The folder name inside folder, with its closing '/'. The two are joined,
// whether or not folder ends with a separator (a folder setting typed or
// stored without one must not put "Logs" beside it as "<folder>Logs").
// Empty when folder is (not chosen).
[[nodiscard]] QString SubFolder(const QString& folder, const QString& name);

// The absolute form of a path as the system would reach it: "." and ".."
// applied in order, links followed in every part that exists (so ".." after
// a link leaves the link's target, not the link's folder), repeated and
// trailing separators dropped. The part below the last existing folder is
// taken as written. Empty for an empty path or a loop of links.
[[nodiscard]] QString ResolvedPath(const QString& path);

// The one confinement rule: true when path is folder itself or lies below
// it, both taken as ResolvedPath gives them. A name that merely starts with
// the folder's ("/a/bc" against "/a/b") is not inside. False when either is
// empty.
[[nodiscard]] bool IsPathInside(const QString& path, const QString& folder);
