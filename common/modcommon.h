#pragma once

// What the calculator window and the About window share.

#include <QString>

namespace sarkelo {

// The maker's web site, without its scheme: shown by the About window and opened by OpenWebSite.
inline constexpr char kWebAddress[] = "www.orvenna.example";

// "major.minor.revision" of this build, e.g. "2.0.0".
QString GetVersionText();

// The directory that holds the program's executable.
QString ProgramDirectory();

// Hands the maker's web address to the desktop's default handler; returns at once and does not
// examine the result.
void OpenWebSite();

} // namespace sarkelo
