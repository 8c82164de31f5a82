@echo off
rem lock-usb.bat: blocks USB mass-storage devices on this PC with Kovalith, then checks that the block is in force.
rem Usage: lock-usb.bat PASSWORD        (Kovalith.exe in the same folder as this file)
rem Run it as an administrator, for instance from a computer startup script.
rem Exit status: 0 when the devices are locked; otherwise the status Kovalith gave (see its README).
setlocal
set KOVALITH=%~dp0Kovalith.exe
if "%~1"=="" (
  echo usage: %~nx0 PASSWORD
  exit /b 5
)

rem start /wait: Kovalith is a windowed program, so wait for it and take its exit status.
start "" /wait "%KOVALITH%" "/S:%~1"
set STATUS=%errorlevel%
if not "%STATUS%"=="0" goto failed

rem /I: answers 4 when locked and 3 when not.
start "" /wait "%KOVALITH%" /I:
set STATUS=%errorlevel%
if "%STATUS%"=="4" goto locked

:failed
echo USB mass storage is NOT locked (Kovalith status %STATUS%).
exit /b %STATUS%

:locked
echo USB mass storage is locked.
exit /b 0
