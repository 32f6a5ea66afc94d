/*
 * Converts each argument to UTF-16, strips one switch character and passes it on.
 */
#include "platform/framework/CommandLineInfo.h"

#include "platform/text/Text.h"

#include <string>

void ParseCommandLine(CCommandLineInfo& info, int argc, const char* const* argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::u16string parameter = FromUtf8(argv[i]);
        const bool isSwitch = !parameter.empty() && (parameter[0] == u'/' || parameter[0] == u'-');
        const std::u16string text = isSwitch ? parameter.substr(1) : parameter;
        // The pointer holds only for this call, as text is destroyed after each pass. A lone "-"
        // arrives as an empty switch.
        info.ParseParam(text.c_str(), isSwitch ? TRUE : FALSE, i == argc - 1 ? TRUE : FALSE);
    }
}
