#pragma once

#include <QByteArray>
#include <QString>

#include <map>

// A folder tree as relative path -> file content, for building fixtures and
// comparing what a base folder holds afterwards. Folders without files are
// listed with a trailing "/" and no content.
using TTree = std::map<QString, QByteArray>;

void MakeTree(const QString& root, const TTree& tree);
[[nodiscard]] TTree ReadTree(const QString& root);
// One line per entry, for readable comparisons.
[[nodiscard]] std::string Describe(const TTree& tree);

#include <string>
