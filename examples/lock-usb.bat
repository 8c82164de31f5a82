@echo off
rem lock-usb.bat: the startup script's launcher: KovalithFleet.exe, in the same folder, does the work.
rem Parameters, passed on as they stand (Group Policy's script parameters keep working):
rem   PASSWORD [REPORT_FOLDER]              locks, checks, reports
rem   /UNLOCK PASSWORD [REPORT_FOLDER]      unlocks, checks, reports: takes the tool off
rem   /CHANGE OLD NEW [REPORT_FOLDER]       changes the fleet's password in one start
rem REPORT_FOLDER is a full path (\\server\usb-report). Each PASSWORD may be /PASSFILE:FILE, a file
rem that holds it on one line: the safest way, kept off the policy. A password given here passes
rem through cmd.exe first: with blanks or any of & ^ ! ( ) < > | it goes in double quotes, a percent
rem sign is expanded, and none can hold a double quote. A startup script can name KovalithFleet.exe
rem itself, with no cmd.exe in between. A password given here can't begin with - or / (a file's
rem can): -?, /?, help and any other such first word print the usage and lock nothing.
rem A lock, /UNLOCK and /CHANGE run only as a start runs this script (as SYSTEM, or a task run as
rem SYSTEM). To try it by hand on one PC, as an administrator, put /BYHAND first:
rem   lock-usb.bat /BYHAND PASSWORD \\server\usb-report
rem Without it, by hand: the usage, status 5, nothing done, no report. /UNLOCK:MINUTES PASSWORD
rem [REPORT_FOLDER] is for a person at one PC and needs no /BYHAND.
rem Exit status and the report: see docs/fleet-rollout.md (the roll-out).
"%~dp0KovalithFleet.exe" %*
exit /b %errorlevel%
