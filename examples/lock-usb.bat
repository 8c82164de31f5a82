@echo off
rem lock-usb.bat: the startup script's launcher: KovalithFleet.exe, in the same folder, does the work.
rem Parameters, passed on as they stand (Group Policy's script parameters keep working):
rem   PASSWORD [REPORT_FOLDER]              locks, checks, reports
rem   /UNLOCK PASSWORD [REPORT_FOLDER]      unlocks, checks, reports: takes the tool off
rem   /CHANGE OLD NEW [REPORT_FOLDER]       changes the fleet's password in one start
rem REPORT_FOLDER is a full path (\\server\usb-report). A password with blanks or any of & ^ ! ( ) < > |
rem goes in double quotes; one ending in a backslash goes without. A percent sign does not survive
rem cmd.exe: a startup script can name KovalithFleet.exe itself, with no cmd.exe in between.
rem Exit status and the report: see README (the roll-out).
"%~dp0KovalithFleet.exe" %*
exit /b %errorlevel%
