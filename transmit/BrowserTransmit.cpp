#include "transmit/BrowserTransmit.h"

#include "transmit/RegistrationSettings.h"
#include "packet/RegXmlBuilder.h"
#include "platform/com/Unknown.h"
#include "platform/registry/Registry.h"
#include "platform/registry/RegistryText.h"
#include "platform/text/Text.h"
#include "res/Resource.h"
#include "transmit/ConnectionProbe.h"
#include "transmit/IEAutomation.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>

namespace {

constexpr char16_t kBrowserCommandKey[] = u"SOFTWARE\\Classes\\http\\shell\\open\\command";
constexpr char16_t kInternetExplorerProgram[] = u"iexplore.exe";
constexpr DWORD kCommandBufferBytes = 512;

std::u16string Lowered(std::u16string text)
{
    std::transform(text.begin(), text.end(), text.begin(), FoldCase);
    return text;
}

// The program of a stored open command: up to a quoted ".exe" with its
// closing quote, else up to ".exe", else all of it (a command written for
// Linux, which names no ".exe").
std::u16string ProgramOf(const std::u16string& command)
{
    const std::u16string lowered = Lowered(command);
    if (const std::size_t at = lowered.find(u".exe\""); at != std::u16string::npos)
        return command.substr(0, at + 5);
    if (const std::size_t at = lowered.find(u".exe"); at != std::u16string::npos)
        return command.substr(0, at + 4);
    return command;
}

} // namespace

CBrowserTransmit::~CBrowserTransmit() = default;

LONG CBrowserTransmit::Send()
{
    CRegXmlBuilder builder;
    std::u16string packet;
    builder.GetDocument(packet);
    // An unencodable document is refused rather than sent empty or as it is.
    if (const HRESULT encoded = builder.EncodePacket(packet); FAILED(encoded))
        return encoded;
    const std::u16string field = u"PACKET=" + packet;

    std::u16string url;
    ReadRegistrationSetting(url, u"URL", IDS_DEFAULT_URL);

    std::u16string path;
    std::unique_ptr<CPacketSubmitter> submitter;
    if (IsInternetExplorerDefault(path))
        submitter.reset(new (std::nothrow) CIEAutomation(path));
    else
        submitter.reset(new (std::nothrow) CBrowserLauncher(path));
    if (submitter == nullptr)
        return E_OUTOFMEMORY;

    const std::string narrowField = NarrowLatin1(field);
    return submitter->Submit(url.c_str(), narrowField.c_str());
}

LONG CBrowserTransmit::IsAvailable()
{
    return g_bInternetAvailable;
}

BOOL CBrowserTransmit::IsInternetExplorerDefault(std::u16string& path)
{
    GetDefaultBrowserPath(path);
    return Lowered(path).find(kInternetExplorerProgram) != std::u16string::npos ? TRUE : FALSE;
}

LONG CBrowserTransmit::GetDefaultBrowserPath(std::u16string& path)
{
    HKEY key = nullptr;
    const LONG opened = RegOpenKeyExW(HKEY_LOCAL_MACHINE, kBrowserCommandKey, 0, KEY_QUERY_VALUE, &key);
    if (opened != ERROR_SUCCESS)
        return opened;
    std::array<std::uint8_t, kCommandBufferBytes> buffer{};
    DWORD size = kCommandBufferBytes;
    if (RegQueryValueExW(key, nullptr, nullptr, nullptr, buffer.data(), &size) == ERROR_SUCCESS)
        path = ProgramOf(RegistryDataText(buffer.data(), size));
    return RegCloseKey(key);
}
