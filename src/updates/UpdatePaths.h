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

// The running program's version as major.minor.release.build ("3.0.0.0"):
// the build number is VANTELO_BUILD_NUMBER of the build.
[[nodiscard]] QString GetInstalledVersion();

// The documents folder shared by the users of this computer, without a
// trailing separator; empty when there is none. On this platform it is the
// user's documents folder.
[[nodiscard]] QString GetPublicDocumentsFolder();

// Where the program's own update check keeps a downloaded installer.
[[nodiscard]] QString InstallerDownloadFolder();

class QUrl;

// The update server's address: the setting "UpdateServer" when it is an
// http or https address with a host, otherwise the maker's server over https.
inline constexpr char kDefaultUpdateServer[] = "https://updates.torvesk-solutions.com";
[[nodiscard]] QUrl UpdateServerUrl();
