#pragma once
// The local date and time now, as the record of the fallen and the
// recordings' names write it.

#include <string>

// Now in local time, written with strftime's `format`; `unwritten` when the
// text would not fit.
std::string LocalTimeText(const char* format, const char* unwritten);
