@echo off
rem KVDESK32 runs this when the system could not open its online help page.
rem It tries the browsers an installation may have, then says where the
rem page is. Edit the address or the browsers to suit the installation.
set KV_HELP_PAGE=https://kalvion.example.org/framework/help.html
winebrowser "%KV_HELP_PAGE%" 2>nul && exit /b 0
start "" "%ProgramFiles%\Internet Explorer\iexplore.exe" "%KV_HELP_PAGE%" 2>nul && exit /b 0
echo.
echo  The help page could not be opened in a browser.
echo  Its address: %KV_HELP_PAGE%
echo.
pause
