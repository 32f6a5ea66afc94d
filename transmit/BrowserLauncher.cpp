/*
 * Joins the browser's path, the URL and the packet into one command line and starts it if it is
 * short enough.
 */
#include "transmit/BrowserLauncher.h"

#include "platform/com/Unknown.h"
#include "platform/process/Process.h"
#include "platform/text/Text.h"

CBrowserLauncher::CBrowserLauncher(const std::u16string& strBrowserPath) : m_strBrowserPath(strBrowserPath) {}

CBrowserLauncher::~CBrowserLauncher() = default;

int CBrowserLauncher::Submit(const char16_t* url, const char* packet)
{
    if (url == nullptr || packet == nullptr)
        return E_POINTER;
    const std::u16string commandLine = m_strBrowserPath + u" " + url + u"?" + WidenLatin1(packet);
    // The space and the question mark count too; a line of exactly 2000 units still starts.
    if (commandLine.size() > kMaxBrowserCommandLine)
        return ERROR_INSUFFICIENT_BUFFER;
    return StartProcess(commandLine);
}
