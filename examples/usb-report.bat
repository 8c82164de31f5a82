@echo off
rem usb-report.bat: the roll-out summary, from the reports that lock-usb.bat leaves in a folder, one file per PC.
rem Usage: usb-report.bat REPORT_FOLDER
rem Prints one line per PC (its name, when it reported, its state, Kovalith's status of the lock
rem and of the check), the PCs not locked first, then how many are locked and how many are not.
rem Exit status: 0 every PC that reported is locked; 1 some are not; 2 no report folder, or no
rem report in it; 5 no folder given.
setlocal
if "%~1"=="" (
  echo usage: %~nx0 REPORT_FOLDER
  exit /b 5
)
if not exist "%~1\" (
  echo No report folder %~1.
  exit /b 2
)
set LOCKED=0
set NOT_LOCKED=0
set REPORTS=0
rem After pushd: a wildcard in a quoted path is not expanded by every cmd.exe.
pushd "%~1"
for %%f in (*.txt) do set /a REPORTS+=1
if "%REPORTS%"=="0" (
  popd
  echo No report in %~1.
  exit /b 2
)
echo PC              Reported              State       Lock Check
for %%f in (*.txt) do call :show "%%f" others
for %%f in (*.txt) do call :show "%%f" locked
popd
echo %LOCKED% locked, %NOT_LOCKED% not locked.
if not "%NOT_LOCKED%"=="0" exit /b 1
exit /b 0

rem :show FILE others^|locked: the file's line when its state belongs to this pass. A report that
rem can't be read (not five fields) shows as unreadable and counts as not locked: nothing says
rem that PC is locked.
:show
set "PC=%~n1"
set "WHEN=?"
set "STATE=unreadable"
set "LOCK=?"
set "CHECK=?"
set "FIELD5="
for /f "usebackq tokens=1-5 delims=;" %%a in ("%~1") do (
  set "FIELD1=%%a"
  set "FIELD2=%%b"
  set "FIELD3=%%c"
  set "FIELD4=%%d"
  set "FIELD5=%%e"
)
if defined FIELD5 (
  set "PC=%FIELD1%"
  set "WHEN=%FIELD2%"
  set "STATE=%FIELD3%"
  set "LOCK=%FIELD4%"
  set "CHECK=%FIELD5%"
)
if "%2"=="locked" if not "%STATE%"=="locked" goto :eof
if "%2"=="others" if "%STATE%"=="locked" goto :eof
if "%STATE%"=="locked" (set /a LOCKED+=1) else (set /a NOT_LOCKED+=1)
set "PC=%PC%                "
set "WHEN=%WHEN%                      "
set "STATE=%STATE%            "
set "LOCK=%LOCK%     "
echo %PC:~0,16%%WHEN:~0,22%%STATE:~0,12%%LOCK:~0,5%%CHECK%
goto :eof
