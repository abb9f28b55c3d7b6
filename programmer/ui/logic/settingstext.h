// What the user is told when the settings file cannot be read or written (Latin-1 texts). The file's name
// is given in the file system's bytes and shown in the window's character set.
#pragma once
#include <string>
#include <vector>

#include "profile.h"

std::string SettingsTroubleText(const Profile::Trouble& trouble, const std::string& path);

// One after the other, each on lines of its own; empty when there is none.
std::string SettingsTroubleText(const std::vector<Profile::Trouble>& troubles, const std::string& path);
