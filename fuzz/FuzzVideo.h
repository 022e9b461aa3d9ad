#pragma once

// A small video for the video fuzz targets: 32 × 32, twelve frames at ten per second with
// a key frame every four, a disc moving across; with its seek table.
#include "authoring/VideoDescription.h"

inline Authoring::VideoDescription::Encoded FuzzVideo() {
    pugi::xml_document document;
    document.load_string(R"(<video width="32" height="32" fps="10" frames="12" key_interval="4" quality="40">
        <fill color="0.2 0.3 0.4 1"/><disc x="4" y="16" radius="6" to_x="28" to_y="16" color="1 1 0 1"/>
        </video>)");
    return Authoring::VideoDescription::EncodeElement(document.child("video"));
}
