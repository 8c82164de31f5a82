@echo off
rem usb-report.bat: the summary of a report folder, by KovalithFleet.exe in the same folder.
rem Parameters, passed on as they stand: REPORT_FOLDER [/DAYS:N] [/CSV:FILE]
rem   /DAYS:N  a report older than N days is marked stale (7 by default)
rem   /CSV:FILE  the same rows, for a spreadsheet (code page 932, CRLF)
rem Exit status: 0 all locked; 1 some not locked, unreadable or unknown; 2 no folder or no report;
rem 3 all locked, some reports stale; 4 the CSV could not be written; 5 the parameters not
rem understood; 6 the folder could not be listed to its end.
"%~dp0KovalithFleet.exe" /SUMMARY %*
exit /b %errorlevel%
