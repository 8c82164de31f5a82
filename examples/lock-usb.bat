@echo off
rem lock-usb.bat: blocks USB mass-storage devices on this PC with Kovalith, checks that the block is in force, and reports it.
rem Usage: lock-usb.bat PASSWORD [REPORT_FOLDER]
rem        lock-usb.bat /UNLOCK PASSWORD [REPORT_FOLDER]
rem   /UNLOCK unlocks instead, checks that the devices are not locked and reports it the same way:
rem   the way to take the tool off every PC from the same startup script.
rem   Kovalith.exe sits in the same folder as this file (a share, read-only for the PCs). It is
rem   copied to %ProgramFiles%\Kovalith on this PC when missing there or different, and that copy
rem   runs: the PC does not depend on the share, and the event log finds its texts in a local file.
rem   With REPORT_FOLDER (for instance \\server\usb-report), REPORT_FOLDER\%COMPUTERNAME%.txt is
rem   replaced by one line: computer;date and time;state;status of the lock;status of the check.
rem   A password with blanks, &, ^ or ! goes in double quotes ("pass word"). One with a double
rem   quote (") or a percent sign can't be passed through a batch file unchanged (cmd.exe takes
rem   them for its own): choose a password without them.
rem Run it as an administrator, for instance from a computer startup script.
rem Exit status: 0 when the devices are locked (with /UNLOCK: not locked); otherwise the status
rem Kovalith gave (see its README).
setlocal
set "MODE=lock"
if /i "%~1"=="/UNLOCK" set "MODE=unlock"
if "%MODE%"=="unlock" shift
if "%~1"=="" (
  echo usage: %~nx0 [/UNLOCK] PASSWORD [REPORT_FOLDER]
  exit /b 5
)
set "PASSWORD=%~1"
set "REPORT_FOLDER=%~2"
set "SOURCE=%~dp0Kovalith.exe"
set "LOCAL_FOLDER=%ProgramFiles%\Kovalith"
set "PROGRAM=%LOCAL_FOLDER%\Kovalith.exe"

rem The local copy: copied again when its size or time differs from the share's.
set "SOURCE_STAMP="
set "LOCAL_STAMP="
for %%f in ("%SOURCE%") do if exist "%%~f" set "SOURCE_STAMP=%%~zf %%~tf"
for %%f in ("%PROGRAM%") do if exist "%%~f" set "LOCAL_STAMP=%%~zf %%~tf"
if not defined SOURCE_STAMP goto copied
if "%SOURCE_STAMP%"=="%LOCAL_STAMP%" goto copied
if not exist "%LOCAL_FOLDER%\" mkdir "%LOCAL_FOLDER%" >nul 2>&1
copy /y "%SOURCE%" "%PROGRAM%" >nul 2>&1
set "LOCAL_STAMP="
for %%f in ("%PROGRAM%") do if exist "%%~f" set "LOCAL_STAMP=%%~zf %%~tf"
if "%SOURCE_STAMP%"=="%LOCAL_STAMP%" goto copied
rem No local copy to be had (no right, or the file in use): the share's copy still locks.
echo Could not copy Kovalith.exe to %LOCAL_FOLDER%: running it from %~dp0.
set "PROGRAM=%SOURCE%"
:copied
if not exist "%PROGRAM%" (
  echo Kovalith.exe was not found in %~dp0 or %LOCAL_FOLDER%.
  exit /b 2
)

rem start /wait: Kovalith is a windowed program, so wait for it and take its exit status.
if "%MODE%"=="lock" start "" /wait "%PROGRAM%" "/S:%PASSWORD%"
if "%MODE%"=="unlock" start "" /wait "%PROGRAM%" "/U:%PASSWORD%"
set LOCK_STATUS=%errorlevel%
rem /I: answers 4 when locked and 3 when not. A refused start (7 not Windows 2000, XP or
rem Server 2003, 8 not an administrator, 10 no sockets) would only show its box again.
set CHECK_STATUS=-
if "%LOCK_STATUS%"=="7" goto checked
if "%LOCK_STATUS%"=="8" goto checked
if "%LOCK_STATUS%"=="10" goto checked
start "" /wait "%PROGRAM%" /I:
set CHECK_STATUS=%errorlevel%
:checked
set STATE=not locked
if "%CHECK_STATUS%"=="4" set STATE=locked
set "GOAL=locked"
set "GOAL_STATUS=4"
if "%MODE%"=="unlock" set "GOAL=not locked"
if "%MODE%"=="unlock" set "GOAL_STATUS=3"
set STATUS=%LOCK_STATUS%
if "%STATUS%"=="0" if not "%CHECK_STATUS%"=="%GOAL_STATUS%" set STATUS=%CHECK_STATUS%
rem Done only where the check found the state asked: a check that answered neither 3 nor 4 (0
rem included) or was not run is no "done".
if not "%CHECK_STATUS%"=="%GOAL_STATUS%" if "%STATUS%"=="0" if "%MODE%"=="lock" set STATUS=3
if not "%CHECK_STATUS%"=="%GOAL_STATUS%" if "%STATUS%"=="0" if "%MODE%"=="unlock" set STATUS=4

if not defined REPORT_FOLDER goto reported
set "REPORT=%REPORT_FOLDER%\%COMPUTERNAME%.txt"
set "LINE=%COMPUTERNAME%;%DATE% %TIME%;%STATE%;%LOCK_STATUS%;%CHECK_STATUS%"
set "WRITTEN="
if exist "%REPORT_FOLDER%\" call :write_report >nul 2>&1
if exist "%REPORT%" set /p WRITTEN=<"%REPORT%"
if not "%WRITTEN%"=="%LINE%" echo Could not write the report %REPORT%.
:reported

if "%CHECK_STATUS%"=="%GOAL_STATUS%" (
  echo USB mass storage is %GOAL%.
  exit /b 0
)
if "%MODE%"=="unlock" (
  echo USB mass storage is NOT found unlocked ^(Kovalith status %STATUS%^).
  exit /b %STATUS%
)
echo USB mass storage is NOT locked (Kovalith status %STATUS%).
exit /b %STATUS%

rem One line, replacing the last report: a file per PC, since PCs that append to one shared file
rem at the same moment lose lines.
:write_report
>"%REPORT%" echo %LINE%
goto :eof
