@echo off
rem usb-report.bat: the summary of a report folder, by KovalithFleet.exe in the same folder.
rem Parameters, passed on as they stand:
rem   REPORT_FOLDER [/DAYS:N] [/CSV:FILE] [/EXPECT:FILE] [/HTML:FILE] [/HISTORY:FILE]
rem   /DAYS:N  a report older than N days is marked stale (7 by default)
rem   /CSV:FILE  the same rows, for a spreadsheet (code page 932, CRLF)
rem   /EXPECT:FILE  the PCs that should report: "dsquery computer -o rdn -limit 0" (without
rem                 -limit 0 dsquery stops at 100), or net view (only the PCs switched on)
rem   /HTML:FILE  the summary as one page; /HISTORY:FILE  a CSV of each summary's counts
rem Exit status: 0 all locked; 1 some not locked, unreadable, unknown or without a report;
rem 2 no folder or no report; 3 all locked, some reports stale; 4 a file could not be written;
rem 5 the parameters not understood; 6 the folder could not be listed to its end; 7 the list
rem of /EXPECT: not read whole, or naming no PC.
"%~dp0KovalithFleet.exe" /SUMMARY %*
exit /b %errorlevel%
