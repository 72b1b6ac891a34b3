// What a product is to its hosts: the identity every format announces. Each
// product writes it once, as a description file, from which the build
// generates the header ProductIdentity.h defining `thisProduct`.
#pragma once

#include <cstdint>

struct ProductDescription {
    const char* name;
    const char* vendor;
    const char* summary;
    // The project's version: "major.minor.micro", and the two numbers LV2 keeps.
    const char* version;
    int32_t versionMinor;
    int32_t versionMicro;
    int32_t inputs;
    int32_t outputs;

    // Four characters, as the plug-in's MusicPlugin id.
    const char* vst2Id;
    // The class ID's four 32-bit words, first word first.
    uint32_t vst3ClassId[4];
    // Sub-categories joined with '|'.
    const char* vst3Category;

    const char* clapId;
    // Null-terminated.
    const char* const* clapFeatures;

    const char* lv2Uri;
    const char* lv2UiUri;
    // The state property that holds the bank text.
    const char* lv2StateUri;
    // The plug-in's classes beyond lv2:Plugin, as Turtle ("lv2:EQPlugin , ...").
    const char* lv2Classes;
};
