// What the machine running the Windows-side tests is: Wine or Windows, and
// whether it runs the 32-bit build's programs.
#pragma once

// True under Wine, whose ntdll exports wine_get_version.
bool RunsUnderWine();

// True where 32-bit programs run: RUNS_32BIT_CODE=yes|no when a Wine session
// probed it; otherwise a 32-bit process, or a 64-bit Windows with its 32-bit
// subsystem (WOW64).
bool ThirtyTwoBitCodeRuns();
