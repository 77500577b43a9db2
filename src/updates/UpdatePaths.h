#pragma once

#include <QString>

// Fixed names of the update catalogue and the device package, and the one
// way folder and file names are joined.
inline constexpr char kCatalogueFileName[] = "CurrentVersions.xml";
inline constexpr char kPackageFileName[] = "TorveskHardwareFWSW.zip";
inline constexpr char kInstallerFileName[] = "Vantelo3_Installer.zip";       // on the update server
inline constexpr char kFolderInstallerFileName[] = "Vantelo3_Installer.exe"; // in the installer folder
inline constexpr char kServerFolder[] = "/repository/vantelo3/";

// folder + "/" + name, with exactly one separator between them whether or
// not folder ends with one.
[[nodiscard]] QString JoinPath(const QString& folder, const QString& name);

class QUrl;

// The update server's address: the setting "UpdateServer" when it is an
// http or https address with a host, otherwise the maker's server over https.
inline constexpr char kDefaultUpdateServer[] = "https://updates.torvesk-solutions.com";
[[nodiscard]] QUrl UpdateServerUrl();
