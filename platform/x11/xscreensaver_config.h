// Adding Grindle to the "programs:" list of a user's ~/.xscreensaver, the only hacks
// XScreenSaver offers: an edit that keeps every other byte, done once, written atomically.
#pragma once

#include <string>
#include <string_view>

namespace platform::xscreensaver {

// Whether the "programs:" value `programs` (its raw text, continuation lines included) has an
// entry, enabled or not, whose command is the program `name` (any folder, any case). The
// program is the command's first word as a shell reads it, a quoted path with blanks included.
bool ProgramsNameHack(std::string_view programs, std::string_view name);

// The raw value of the first "programs:" resource of a resource text (~/.xscreensaver or
// XScreenSaver's app-defaults, where it is written "*programs:"): everything after the colon
// up to the end of its last continuation line; empty when there is none.
std::string ProgramsValue(std::string_view text);

// `text` (a ~/.xscreensaver) with the entry for `command` first in its "programs:" list; the
// text unchanged when an entry for the command's program is there already. A text without the
// list gets one made of `entry` and the default list `default_programs` (a raw value as
// ProgramsValue gives it). Added lines end as the text's first line does (CRLF or LF).
std::string WithHackEntry(std::string_view text, std::string_view label, std::string_view command,
                          std::string_view default_programs);

// The command that XScreenSaver should run for the program at `program`: its bare name when
// `hack_folder` (where XScreenSaver looks for hacks) holds a "grindle" that is this program,
// else the "grindle" command installed beside it in ../../bin, else the program itself; each
// followed by "-root". A path is quoted where a shell would otherwise split or expand it.
std::string HackCommandFor(const std::string& program, const std::string& hack_folder);

enum class Outcome { kAdded, kAlreadyThere, kFailed };

// Adds the entry to the file at `path` (made from the defaults file when missing) by writing a
// new file beside it and renaming it over, keeping its mode. Refused (kFailed, the file
// untouched, `error` naming the file and the reason): anything but a regular file or a link to
// one, a file over 1 MiB, and, when it must be written, a file that is read-only or belongs to
// another user, or that another writer of ours holds for longer than a moment. Nothing is left
// behind on any failure.
Outcome AddHack(const std::string& path, std::string_view label, std::string_view command,
                const std::string& defaults_path, std::string& error);

// "grindle-settings --add-to-xscreensaver": adds the running program to the user's
// ~/.xscreensaver, says what it did, and answers the process's exit status.
int AddRunningProgramToUserFile();

}  // namespace platform::xscreensaver
