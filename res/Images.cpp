/*
 * Finds the module's bitmap by the name "#138" and gives null for other names.
 */
#include "res/Images.h"

#include "res/Resource.h"

namespace {

const ImageResource* FindBitmap(std::u16string_view name)
{
    // Stops the build if the id and the literal name below drift apart.
    static_assert(IDB_WELCOME == 138);
    return name == u"#138" ? &g_picture138 : nullptr;
}

const ResourceModule kModule{FindBitmap};

}  // namespace

HINSTANCE AfxGetInstanceHandle()
{
    return &kModule;
}
