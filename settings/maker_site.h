// The maker's web site, named once for the saver, its dialog and the mailer.
#pragma once

namespace config {

// The host name of the maker's web site.
inline constexpr const char* kMakerHost = "www.vexosoftware.example";
// Its home page.
inline constexpr const char* kMakerHomePage = "http://www.vexosoftware.example";
// The program's title, shown on its message boxes.
inline constexpr const char* kProgramTitle = "Grindle";

}  // namespace config
