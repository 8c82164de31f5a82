@echo off
rem lock-usb.bat: blocks USB mass-storage devices on this PC with Kovalith, checks that the block is in force, and reports it.
rem Usage: lock-usb.bat PASSWORD [REPORT_FOLDER]
rem        lock-usb.bat /UNLOCK PASSWORD [REPORT_FOLDER]
rem   /UNLOCK unlocks instead, checks that the devices are not locked and reports it the same way:
rem   the way to take the tool off every PC from the same startup script.
rem   Kovalith.exe sits in the same folder as this file (a share, read-only for the PCs). It is
rem   copied to %ProgramFiles%\Kovalith on this PC at every run, and that copy runs: the PC does not
rem   depend on the share, the event log finds its texts in a local file, and a changed program
rem   always reaches the PC.
rem   With REPORT_FOLDER (a full path, for instance \\server\usb-report), the file
rem   REPORT_FOLDER\%COMPUTERNAME%.txt is replaced by one line:
rem     computer;date and time;state;status of the lock;status of the check;state at the start
rem   The states are "locked" or "not locked"; "-" stands where a check could not be made.
rem   A password goes in double quotes ("pass word") when it holds a blank, a comma, a semicolon,
rem   an equals sign, a tab or one of & ^ ! ( ) < > |: without them cmd.exe splits or cuts it.
rem   A password with a double quote (") or a percent sign (%) can't be passed through a batch
rem   file unchanged: choose one without them.
rem Run it as an administrator, for instance from a computer startup script.
rem Exit status: 0 when the devices are locked (with /UNLOCK: not locked), as the check finds them;
rem otherwise the status Kovalith gave (see its README), or 3 (4 with /UNLOCK) where Kovalith
rem answered 0 and the check did not agree; 5 the arguments were not understood, nothing done;
rem 20 Kovalith.exe was found neither beside this file nor on this PC.
setlocal EnableExtensions DisableDelayedExpansion
set "MODE=lock"
if /i "%~1"=="/UNLOCK" set "MODE=unlock"
if "%MODE%"=="unlock" shift
rem A password and at most a folder: a third argument is a password that cmd.exe split.
if "%~1"=="" goto usage
if not "%~3"=="" goto usage
set "PASSWORD=%~1"
set "REPORT_FOLDER=%~2"
if not defined REPORT_FOLDER goto arguments_read
rem A folder is a full path: a name without a backslash is the rest of a split password.
if "%REPORT_FOLDER:\=%"=="%REPORT_FOLDER%" goto usage
:arguments_read
set "SHARE=%~dp0"
set "SOURCE=%~dp0Kovalith.exe"
set "LOCAL_FOLDER=%ProgramFiles%\Kovalith"
set "PROGRAM=%LOCAL_FOLDER%\Kovalith.exe"

rem The local copy, made again at every run: a comparison of sizes and times misses a program of
rem the same size and minute, and the program is small.
if not exist "%SOURCE%" goto copied
if not exist "%LOCAL_FOLDER%\" mkdir "%LOCAL_FOLDER%" >nul 2>&1
copy /y /b "%SOURCE%" "%PROGRAM%" >nul 2>&1
if not errorlevel 1 goto copied
rem No local copy to be had (no right, or the file in use): the share's copy still runs.
<nul set /p "=Could not copy Kovalith.exe to %LOCAL_FOLDER%: running it from %SHARE%."
echo.
set "PROGRAM=%SOURCE%"
:copied

set "AT_START=-"
set "LOCK_STATUS=20"
set "CHECK_STATUS=-"
if exist "%PROGRAM%" goto run
<nul set /p "=Kovalith.exe was found neither in %SHARE% nor in %LOCAL_FOLDER%."
echo.
goto checked

:run
rem start /wait: Kovalith is a windowed program, so wait for it and take its exit status.
rem The state found at this start shows an unlock since the previous one, however it was made.
start "" /wait "%PROGRAM%" /I:
set "LOCK_STATUS=%errorlevel%"
if "%LOCK_STATUS%"=="4" set "AT_START=locked"
if "%LOCK_STATUS%"=="3" set "AT_START=not locked"
rem A refused start (7 not Windows 2000, XP or Server 2003, 8 not an administrator, 9 another
rem instance, 10 no sockets, 11 no window) would only be refused again, with its box again.
for %%s in (7 8 9 10 11) do if "%LOCK_STATUS%"=="%%s" goto checked
if "%MODE%"=="lock" start "" /wait "%PROGRAM%" "/S:%PASSWORD%"
if "%MODE%"=="unlock" start "" /wait "%PROGRAM%" "/U:%PASSWORD%"
set "LOCK_STATUS=%errorlevel%"
start "" /wait "%PROGRAM%" /I:
set "CHECK_STATUS=%errorlevel%"
:checked
set "STATE=not locked"
if "%CHECK_STATUS%"=="4" set "STATE=locked"
rem Done only where the check found the state asked. A run that answered 0 while the check
rem disagrees ends with the check's status; a check that answered neither 3 nor 4 (0 included)
rem with the state it did not find.
set "GOAL=locked"
set "GOAL_STATUS=4"
set "MISSED=3"
if "%MODE%"=="unlock" set "GOAL=not locked"
if "%MODE%"=="unlock" set "GOAL_STATUS=3"
if "%MODE%"=="unlock" set "MISSED=4"
set "STATUS=%LOCK_STATUS%"
if "%STATUS%"=="0" if not "%CHECK_STATUS%"=="%GOAL_STATUS%" set "STATUS=%CHECK_STATUS%"
if not "%CHECK_STATUS%"=="%GOAL_STATUS%" if "%STATUS%"=="0" set "STATUS=%MISSED%"

if not defined REPORT_FOLDER goto reported
rem %TIME% starts with a blank before ten o'clock: the report's field has none.
for /f "tokens=* delims= " %%t in ("%TIME%") do set "NOW=%%t"
set "REPORT=%REPORT_FOLDER%\%COMPUTERNAME%.txt"
set "LINE=%COMPUTERNAME%;%DATE% %NOW%;%STATE%;%LOCK_STATUS%;%CHECK_STATUS%;%AT_START%"
call :write_report >nul 2>&1
rem Read back as data: the file may hold what someone else wrote.
set "WRITTEN="
for /f "usebackq delims=" %%l in ("%REPORT%") do if "%%l"=="%LINE%" set "WRITTEN=1"
if defined WRITTEN goto reported
<nul set /p "=Could not write the report %REPORT%."
echo.
:reported

if "%CHECK_STATUS%"=="%GOAL_STATUS%" (
  echo USB mass storage is %GOAL%.
  exit /b 0
)
if "%STATUS%"=="20" (
  echo USB mass storage is NOT %GOAL% ^(status 20: no Kovalith.exe^).
  exit /b 20
)
if "%MODE%"=="unlock" (
  echo USB mass storage is NOT found unlocked ^(Kovalith status %STATUS%^).
  exit /b %STATUS%
)
echo USB mass storage is NOT locked (Kovalith status %STATUS%).
exit /b %STATUS%

:usage
echo usage: %~nx0 [/UNLOCK] PASSWORD [REPORT_FOLDER]
echo A password holding blanks or any of , ; = ^& ^^ ! ( ) ^< ^> ^| goes in double quotes.
echo REPORT_FOLDER is a full path, for instance \\server\usb-report.
exit /b 5

rem One line, replacing the last report: a file per PC, since PCs that append to one shared file
rem at the same moment lose lines. set /p writes the line as it stands, whatever its characters.
:write_report
>"%REPORT%" <nul set /p "=%LINE%"
>>"%REPORT%" echo.
goto :eof
