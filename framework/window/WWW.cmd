@echo off
rem KVDESK32 runs this when the system could not open its online help page.
rem It hands the page to the host's browser (under Wine), else says where
rem the page is. Edit the address or the browser to suit the installation.
set KV_HELP_PAGE=https://kalvion.example.org/framework/help.html
winebrowser "%KV_HELP_PAGE%" 2>nul
if not errorlevel 1 exit /b 0
echo.
echo  The help page could not be opened in a browser.
echo  Its address: %KV_HELP_PAGE%
echo.
pause
