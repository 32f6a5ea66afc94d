#pragma once

#include "platform/ui/DialogTemplate.h"

#include <string_view>

// A module's resources, as the program's own resources (res/) provide them.
struct ResourceModule {
    // A bitmap by name: "#138" for the bitmap with id 138. Null when there is none.
    const ImageResource* (*findBitmap)(std::u16string_view name) = nullptr;
};

using HINSTANCE = const ResourceModule*;
