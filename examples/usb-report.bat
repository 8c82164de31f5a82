@echo off
rem usb-report.bat: the summary of a report folder, by KovalithFleet.exe in the same folder.
rem Parameters, passed on as they stand:
rem   REPORT_FOLDER [/DAYS:N] [/CSV:FILE] [/EXPECT:FILE] [/HTML:FILE] [/HISTORY:FILE]
rem   /DAYS:N  a report older than N days is marked stale (7 by default); one dated more than
rem            10 minutes ahead of this PC's clock (its file or its PC's clock) counts as stale too
rem   /CSV:FILE  the same rows, for a spreadsheet (code page 932, CRLF)
rem   /EXPECT:FILE  the PCs that should report: "dsquery computer -o rdn -limit 0" (without
rem                 -limit 0 dsquery stops at 100), or net view (only the PCs switched on)
rem   /HTML:FILE  the summary as one page; /HISTORY:FILE  a CSV of each summary's counts
rem Exit status: 0 all locked; 1 some not locked, unreadable, unknown, without a report,
rem refused, still locked after /UNLOCK or locked with a USB storage device in use;
rem 2 no folder (or a file given as the folder) or no report; 3 all locked, some reports
rem stale or dated ahead; 4 a file could not be written, or the history file is none of the
rem summary's; 5 the parameters not understood; 6 the folder could not be listed to its end;
rem 7 the list of /EXPECT: not read whole, or naming no PC.
"%~dp0KovalithFleet.exe" /SUMMARY %*
exit /b %errorlevel%
