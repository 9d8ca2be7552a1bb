// What the window's system menu takes away: the days on the screen as
// torvelin-data csv writes them (tab-separated, for the clipboard), and the
// name torvelin-snap gives the frame of a screen and day.
#pragma once

#include <string>

#include "platform/frontend.h"

namespace win32fe {

// The records on the screen: the listing's page, or the days a chart draws.
// False on the language screen and the menu.
bool shownDays(const platform::Standing& s, long& first, long& last);

// The header and rows of torvelin-data csv for the days on the screen of the
// observation file at `path`, each cell as the CSV has it (unquoted), cells
// separated by tabs, lines ended by CR LF. Empty, with the reason in `why`,
// when there are no days or the file cannot be read; the CSV goes through
// the temporary file `scratch`, which is gone afterwards.
std::string daysText(const platform::Standing& s, const std::string& path, const std::string& scratch,
                     std::string& why);

// "wells-1950-03-01.png", "listing-v2-1942-06-01.png", "menu.png", ...
std::string pictureName(const platform::Standing& s);

}  // namespace win32fe
