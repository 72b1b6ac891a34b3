// Looking up the features a host passes to the DSP and the UI libraries.
#pragma once

#include <lv2/core/lv2.h>

#include <cstring>

// The data of the feature with this URI, or nullptr. Unlike lv2_util.h's
// lv2_features_data, it passes over a feature without a URI.
inline const void* findFeature(const LV2_Feature* const* features, const char* uri)
{
    for (const LV2_Feature* const* f = features; f && *f; ++f)
        if ((*f)->URI && std::strcmp((*f)->URI, uri) == 0)
            return (*f)->data;
    return nullptr;
}
