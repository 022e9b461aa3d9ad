#pragma once

// Tiny Theora clips for the shell's screens, encoded when a test starts: a clip of `frames`
// frames at ten a second, written with its seek table beside it.

#include <filesystem>
#include <fstream>
#include <string>

#include <pugixml.hpp>

#include "authoring/VideoDescription.h"

namespace ShellTest {

inline void WriteClip(const std::filesystem::path& file, int frames) {
    pugi::xml_document description;
    const std::string xml = "<video width=\"64\" height=\"32\" fps=\"10\" frames=\"" + std::to_string(frames) +
                            "\" key_interval=\"8\" quality=\"30\"><fill color=\"0.2 0.4 0.6 1\"/></video>";
    description.load_string(xml.c_str());
    const auto encoded = Authoring::VideoDescription::EncodeElement(description.child("video"));
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << encoded.video;
    std::filesystem::path seekTable = file;
    seekTable.replace_extension(".vkf");
    std::ofstream(seekTable, std::ios::binary) << encoded.seekTable;
}

}  // namespace ShellTest
