@echo off
rem Runs the test programs of every build unzipped here: run-tests.cmd [-t SECONDS]
rem The win32 runner first, for it runs on 32-bit and 64-bit Windows alike.
setlocal
set "runner=%~dp0win32\bin\testrun.exe"
if not exist "%runner%" set "runner=%~dp0win64\bin\testrun.exe"
if not exist "%runner%" (
    echo run-tests: no win32\bin\testrun.exe or win64\bin\testrun.exe beside %~nx0
    exit /b 2
)
"%runner%" %*
exit /b %errorlevel%
