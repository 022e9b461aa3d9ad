#pragma once

#include <string>

namespace Platform {

// Makes the picture at an absolute native path the desktop's wallpaper, through the
// desktop's settings tool (gsettings, for the GNOME family of desktops, in both the light
// and the dark style). The tool is started with an argument list and waited for. False
// when the path is not absolute or the tool is missing or refuses.
bool SetDesktopWallpaper(const std::string& nativePath);

// The settings tool, "gsettings" unless set (tests put a stand-in here); found through
// PATH unless it contains a '/'.
void SetWallpaperTool(std::string program);

}  // namespace Platform
