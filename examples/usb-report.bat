@echo off
rem usb-report.bat: the roll-out summary, from the reports that lock-usb.bat leaves in a folder, one file per PC.
rem Usage: usb-report.bat REPORT_FOLDER
rem Prints one line per PC: its name, its state, Kovalith's status of the lock and of the check,
rem its state when it started, and when it reported. First the PCs not locked, then those locked
rem now but found not locked at their start (unlocked since their previous start, however), then
rem the rest; within each group the oldest report first, so that a PC that stopped reporting
rem stands at the top of its group. Last, how many are locked and not locked, and how many were
rem found not locked at their start.
rem A report is data: nothing in it is run or expanded. One that is not exactly what lock-usb.bat
rem writes, with the name of its file, shows as unreadable under the file's name and counts as not
rem locked.
rem Exit status: 0 every PC that reported is locked; 1 some are not; 2 no report folder, or no
rem report in it; 5 no folder given, or more than one argument.
setlocal EnableExtensions DisableDelayedExpansion
if "%~1"=="" goto usage
if not "%~2"=="" goto usage
set "FOLDER=%~1"
rem pushd reaches a share's root too (Windows lends it a drive letter until popd).
pushd "%FOLDER%" 2>nul
if errorlevel 1 goto no_folder
set REPORTS=0
for /f "delims=" %%f in ('dir /b /a-d /o:d *.txt 2^>nul') do set /a REPORTS+=1
if "%REPORTS%"=="0" goto no_report
set LOCKED=0
set NOT_LOCKED=0
set FOUND_NOT_LOCKED=0
rem One pass over the reports, oldest first: each gives one line, its group's number first, to a
rem file of this run; the groups are then shown in order.
set "OUT=%TEMP%\usb-report-%RANDOM%.tmp"
type nul >"%OUT%" 2>nul
if not exist "%OUT%" goto no_temp
for /f "delims=" %%f in ('dir /b /a-d /o:d *.txt 2^>nul') do (
  set "FILE=%%f"
  call :show >>"%OUT%" 2>nul
)
popd
echo PC               State       Lock Check At start   Reported
for %%g in (1 2 3) do for /f "usebackq tokens=1* delims= " %%a in ("%OUT%") do if "%%a"=="%%g" echo.%%b
del "%OUT%"
echo %LOCKED% locked, %NOT_LOCKED% not locked, %FOUND_NOT_LOCKED% found not locked at their start.
if not "%NOT_LOCKED%"=="0" exit /b 1
exit /b 0

:usage
echo usage: %~nx0 REPORT_FOLDER
exit /b 5
:no_folder
<nul set /p "=No report folder %FOLDER%."
echo.
exit /b 2
:no_temp
popd
<nul set /p "=Could not write a file in %TEMP%."
echo.
exit /b 2
:no_report
popd
<nul set /p "=No report in %FOLDER%."
echo.
exit /b 2

rem :show: FILE's line, its group's number first, and its count. The report's fields are taken by
rem for /f and compared as they stand, all five or six and nothing more; what is kept of them is the
rem checked word or number, or the file's own name; the date, the one free field, is printed
rem straight from the file. (Chains of if stay two deep: Wine's cmd.exe loses deeper ones.)
:show
set "NAME=%FILE:~0,-4%"
set "OK="
set "LINES=0"
for %%v in (F1 F3 F4 F5 F6) do set "%%v="
for /f "usebackq delims=" %%l in ("%FILE%") do (
  set /a LINES+=1
  for /f "usebackq tokens=1-7 delims=;" %%a in ("%FILE%") do (
    if "%%g"=="" if "%%l"=="%%a;%%b;%%c;%%d;%%e" set "OK=1"
    if "%%g"=="" if "%%l"=="%%a;%%b;%%c;%%d;%%e;%%f" set "OK=1"
    if /i "%%a"=="%NAME%" set "F1=1"
    if "%%c"=="locked" set "F3=locked"
    if "%%c"=="not locked" set "F3=not locked"
    for %%n in (- 0 1 2 3 4 5 6 7 8 9 10 11 12 20) do (
      if "%%d"=="%%n" set "F4=%%n"
      if "%%e"=="%%n" set "F5=%%n"
    )
    if "%%f"=="" set "F6=?"
    if "%%f"=="-" set "F6=-"
    if "%%f"=="locked" set "F6=locked"
    if "%%f"=="not locked" set "F6=not locked"
  )
)
if not "%LINES%"=="1" set "OK="
for %%v in (F1 F3 F4 F5 F6) do if not defined %%v set "OK="
if defined OK (
  set "GROUP=3"
  if "%F3%"=="not locked" set "GROUP=1"
  if "%F3%"=="locked" if "%F6%"=="not locked" set "GROUP=2"
) else (
  set "GROUP=1"
  set "NAME=%FILE%"
  set "F3=unreadable"
  set "F4=?"
  set "F5=?"
  set "F6=?"
)
if "%GROUP%"=="1" (set /a NOT_LOCKED+=1) else (set /a LOCKED+=1)
if "%GROUP%"=="2" set /a FOUND_NOT_LOCKED+=1
rem The name cut at 16 characters and a blank: a file's name may be longer than a PC's.
set "ROW=%NAME%                "
set "ROW=%ROW:~0,16% %F3%            "
set "ROW=%ROW:~0,29%%F4%     "
set "ROW=%ROW:~0,34%%F5%      "
set "ROW=%ROW:~0,40%%F6%           "
set "ROW=%ROW:~0,51%"
<nul set /p "=%GROUP% %ROW%"
if defined OK for /f "usebackq tokens=2 delims=;" %%b in ("%FILE%") do echo.%%b
if not defined OK echo.?
goto :eof
