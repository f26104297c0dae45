// Writing the framework's settings to Kalvinit.ini.
#pragma once
#include <string>

// Stores value under section/key of Kalvinit.ini, unless the file holds it
// already (a cancelled dialog stores the value in use). A read-only file is
// not written. False when the value could not be stored, with the reason and
// the file's full path in *message; the setting then holds only until the
// program ends.
bool StoreProfileValue(const char* section, const char* key, const char* value, std::string* message);

// The same for the settings file at path (a full path).
bool StoreProfileValueAt(const std::string& path, const char* section, const char* key, const char* value,
                         std::string* message);

// The same, with the message shown in the Info dialog.
void StoreProfileValueOrSay(const char* section, const char* key, const char* value);
